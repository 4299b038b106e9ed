/*
 * Drives a line-based reader: bytes from the watched file go through the splitter, and the lines
 * it completes reach the derived class through takeLine(), followed by endStep(). The first
 * problem sticks, and take() and finish() then read nothing more.
 */
#include "line_file_reader.h"

#include <new>
#include <tuple>

namespace kestrova::plot {
namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

} // namespace

bool LineFileReader::take(FileWatch& file, qint64 maxBytes) {
    if (problem_ != FileProblem::None) {
        caughtUp_ = true;
        return false;
    }
    // Compared again at the end, so the result says whether this step changed anything a caller
    // could show, not whether bytes arrived.
    const auto before = std::tuple(held(), skipped_.count, problem_);
    const bool end = file.feed(
        maxBytes,
        [this](std::string_view bytes) {
            takeLines([&](auto&& onLine) { splitter_.feed(bytes, onLine); }, false);
            return problem_ == FileProblem::None;
        },
        [this](qint64 zeros) { splitter_.feedZeros(zeros); });
    caughtUp_ = end || problem_ != FileProblem::None;
    // No new lines here: the empty feed only lets endStep() run with `whole` set, under the same
    // out-of-memory handling.
    if (caughtUp_ && problem_ == FileProblem::None)
        takeLines([](auto&&) {}, true);
    return std::tuple(held(), skipped_.count, problem_) != before;
}

void LineFileReader::finish() {
    if (problem_ == FileProblem::None)
        takeLines([&](auto&& onLine) { splitter_.finish(onLine); }, true);
}

// With 41 complete lines and a partial one this gives 42; 0 means none is pending.
qint64 LineFileReader::unfinishedLine() const {
    return splitter_.hasPartialLine() ? splitter_.completedLines() + 1 : 0;
}

template <typename Feed> void LineFileReader::takeLines(Feed&& feed, bool whole) {
    try {
        feed([this](LineSplitter::Line line) {
            if (line.number == 1 && line.text.starts_with(Utf8Mark))
                line.text.remove_prefix(Utf8Mark.size());
            takeLine(line);
        });
        endStep(whole);
    } catch (const std::bad_alloc&) {
        // A file of more readings than the memory holds shows none rather than end the program.
        forget();
        problem_ = FileProblem::OutOfMemory;
    }
}

} // namespace kestrova::plot
