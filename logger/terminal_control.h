#pragma once

#include "log_run.h"

#include <chrono>

namespace kestrova {
class TerminationSignals;
}

namespace kestrova::logger {

// The run's control from a terminal: the system's clocks, SIGINT, SIGTERM and SIGHUP stop it
// (and end its waits), and a progress line on standard error shows it at most four times a
// second, when that is a terminal.
class TerminalControl final : public RunControl {
public:
    TerminalControl(const TerminationSignals& termination, bool showProgress, char decimalSeparator);

    Clock::time_point now() override { return Clock::now(); }
    void waitUntil(Clock::time_point until) override;
    bool stopRequested() override;
    void progress(const RunProgress& progress) override;
    void rateDiffers(double asked, double set) override;
    void paced(double rateSet, const adsapi::StreamInfo& info, std::size_t channels) override;
    void scansOverdue(double seconds) override;
    QDateTime utcNow() override { return QDateTime::currentDateTimeUtc(); }

    // Takes the progress line away before the summary.
    void clearProgress();

private:
    // A line of its own on standard error, in place of the progress line.
    void say(const QString& text);

    const TerminationSignals& termination_;
    bool showProgress_;
    bool progressShown_ = false;
    char decimalSeparator_;
    Clock::time_point lastProgress_{};
};

} // namespace kestrova::logger
