#pragma once

#include "platform/posix_result_output.h"

#include <chrono>
#include <vector>

namespace kestrova::bench {

// The real result output, noting the moment each line has been handed to the operating system.
class StampedResultOutput final : public ResultOutput {
public:
    using Clock = std::chrono::steady_clock;

    std::unique_ptr<OutputFile> create(const QString& path) override;

    const std::vector<Clock::time_point>& lineTimes() const { return lineTimes_; }

private:
    PosixResultOutput files_;
    std::vector<Clock::time_point> lineTimes_;
};

} // namespace kestrova::bench
