#pragma once

#include "platform/failure.h"

#include <concepts>
#include <exception>
#include <optional>
#include <utility>

namespace kestrova {

class Reports;

// The failure trap of one procedure: its report name and the line it is executing. Line 1
// installs the trap, so a failure before the first step quotes line 1.
//
// The numbers handed to at() are the lines that the failure reports quote, counted as the
// procedures of the program that Kestrova replaces count them: every line of the procedure's
// body, also one without a step of its own (a declaration, a blank line, the end of a
// condition or a loop), and a step written over several lines takes the number of the line
// that can fail. So the numbers skip where such lines stand, and a loop's steps take the
// same numbers again on each pass.
class Trap {
public:
    explicit Trap(const char* procedure) : procedure_(procedure) {}

    void at(int line) { line_ = line; }
    int line() const { return line_; }
    const char* procedure() const { return procedure_; }

private:
    const char* procedure_;
    int line_ = 1;
};

// The one FailureReport of a procedure: its name, the failure and the trap's current line.
void showFailureReport(Reports& reports, const Trap& trap, const Failure& failure);
Failure failureFrom(const std::exception& error);

// Runs `body(trap)`; the failure that ended it, if one did.
template <typename Body> std::optional<Failure> failureIn(Trap& trap, Body&& body) {
    try {
        std::forward<Body>(body)(trap);
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::exception& error) {
        return failureFrom(error);
    }
    return std::nullopt;
}

// Runs a procedure body under its trap. An unexpected failure ends the body; `special` sees it
// first and returns true when it has dealt with it, otherwise it is shown as one FailureReport.
// Either way the caller goes on as if the procedure had completed.
template <typename Body, typename Special>
void trapped(Reports& reports, const char* procedure, Body&& body, Special&& special) {
    Trap trap(procedure);
    const std::optional<Failure> failure = failureIn(trap, std::forward<Body>(body));
    if (failure && !std::forward<Special>(special)(*failure))
        showFailureReport(reports, trap, *failure);
}

template <typename Body>
requires std::invocable<Body, Trap&>
void trapped(Reports& reports, const char* procedure, Body&& body) {
    trapped(reports, procedure, std::forward<Body>(body), [](const Failure&) { return false; });
}

// A procedure that returns a value, as `trapped<bool>(...)`: `body(trap, result)` stores into
// `result`, which starts as Result{} (false, 0, empty text). After a failure the procedure
// returns what `result` held then.
template <typename Result, typename Body>
requires std::invocable<Body, Trap&, Result&> Result trapped(Reports& reports, const char* procedure,
                                                             Body&& body) {
    Result result{};
    trapped(reports, procedure, [&](Trap& trap) { std::forward<Body>(body)(trap, result); });
    return result;
}

} // namespace kestrova
