#pragma once

#include "file_problem.h"
#include "log_format/log_description.h"
#include "log_traces.h"

#include <string_view>
#include <vector>

namespace kestrova::plot {

// Turns the lines of a kestrova-log file, in order, into its recording: the header first, then
// scans and gaps. A scan line is told by its first byte (a digit or a minus sign); its time is
// not read, since the scan's number gives it.
class LogFileParser {
public:
    explicit LogFileParser(LogTraces& log) : log_(log) {}

    // False when the line holds neither a header line, a scan nor a gap. A line that starts as a
    // scan but cannot be read is a lost scan.
    bool take(qint64 number, std::string_view line);
    // Set once a header line or a gap cannot be taken; nothing more is read then.
    FileProblem problem() const { return problem_; }

private:
    bool takeHeaderLine(int number, std::string_view line);
    bool takeScan(std::string_view line);
    bool takeGap(std::string_view line);

    LogTraces& log_;
    log_format::LogDescription description_;
    FileProblem problem_ = FileProblem::None;
    std::vector<float> values_;
    std::vector<ValueFormat> written_;
};

} // namespace kestrova::plot
