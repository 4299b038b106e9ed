#pragma once

#include "data/log_header.h"
#include "log_recording.h"

#include <string_view>
#include <vector>

namespace kestrova::plot {

// Turns the lines of a kestrova-log file, in order, into its recording: the header first, then
// scans and gaps. A scan line is told by its first byte (a digit or a minus sign); its time is
// not read, since the scan's number gives it.
class LogFileParser {
public:
    explicit LogFileParser(LogRecording& recording) : recording_(recording) {}

    // False when the line holds neither a header line, a scan nor a gap. A line that starts as a
    // scan but cannot be read is a lost scan.
    bool take(qint64 number, std::string_view line);
    // Set once a header line or a gap cannot be taken; nothing more is read then.
    LogHeaderProblem problem() const { return problem_; }

private:
    bool takeScan(std::string_view line);
    bool takeGap(std::string_view line);

    LogRecording& recording_;
    LogHeader header_;
    LogHeaderProblem problem_ = LogHeaderProblem::None;
    std::vector<float> values_;
    std::vector<ValueFormat> written_;
};

} // namespace kestrova::plot
