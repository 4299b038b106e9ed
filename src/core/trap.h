#pragma once

#include "platform/failure.h"

#include <QString>
#include <new>
#include <utility>

namespace kestrova {

class Reports;

// The failure trap of one procedure: its report name and the line it is executing. Line 1
// installs the trap, so a failure before the first step quotes line 1.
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

void showFailureReport(Reports& reports, const Trap& trap, const Failure& failure);
Failure failureFrom(const std::exception& error);

// Runs a procedure body under its trap. An unexpected failure ends the body; `special` sees it
// first and returns true when it has dealt with it, otherwise it is shown as one FailureReport.
// Either way the caller goes on as if the procedure had completed.
template <typename Body, typename Special>
void trapped(Reports& reports, const char* procedure, Body&& body, Special&& special) {
    Trap trap(procedure);
    try {
        std::forward<Body>(body)(trap);
    } catch (const Failure& failure) {
        if (!special(failure, trap))
            showFailureReport(reports, trap, failure);
    } catch (const std::exception& error) {
        const Failure failure = failureFrom(error);
        if (!special(failure, trap))
            showFailureReport(reports, trap, failure);
    }
}

template <typename Body> void trapped(Reports& reports, const char* procedure, Body&& body) {
    trapped(reports, procedure, std::forward<Body>(body), [](const Failure&, const Trap&) { return false; });
}

} // namespace kestrova
