#pragma once

#include "log_run.h"

#include <chrono>

namespace kestrova {
class TerminationSignals;
}

namespace kestrova::logger {

// The run's control from a terminal: SIGINT, SIGTERM and SIGHUP stop it, and a progress line on
// standard error shows it at most four times a second, when that is a terminal.
class TerminalControl final : public RunControl {
public:
    TerminalControl(TerminationSignals& termination, bool showProgress, char decimalSeparator);

    bool stopRequested() override;
    void progress(const RunProgress& progress) override;
    void rateDiffers(double asked, double set) override;
    void paced(double rateSet, const adsapi::StreamInfo& info, std::size_t channels) override;
    QDateTime utcNow() override { return QDateTime::currentDateTimeUtc(); }

    // Takes the progress line away before the summary.
    void clearProgress();

private:
    using Clock = std::chrono::steady_clock;

    bool stop_ = false;
    bool showProgress_;
    bool progressShown_ = false;
    char decimalSeparator_;
    Clock::time_point lastEvents_{};
    Clock::time_point lastProgress_{};
};

} // namespace kestrova::logger
