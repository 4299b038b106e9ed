#pragma once

#include "acquisition_plan.h"
#include "range_ends.h"

#include <QDateTime>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kestrova::logger {

class LogWriter;
class ScanSource;

struct RunSettings {
    double rate = 10;
    std::optional<std::int64_t> scans;
    std::optional<double> duration; // seconds of the device's time line
    double delay = 0;               // seconds before the first scan
    std::int64_t preTrigger = 0;
};

// Where the run stands, for the progress line.
struct RunProgress {
    double elapsed = 0;         // seconds since the acquisition started
    std::int64_t scansRead = 0; // on the device's time line, lost ones included
    std::int64_t scansWritten = 0;
    std::int64_t scansLost = 0;
    std::int64_t fileSize = 0;
};

struct RunOutcome {
    double rateSet = 0;
    adsapi::StreamPacing pacing = adsapi::DeviceClockPacing;
    RunProgress progress; // its scansLost are those the file lacks
    int gaps = 0;
    // Lost while the start condition was awaited: the file misses none of its scans for them.
    std::int64_t lostBeforeStart = 0;
    // A card-timed run whose scans stopped coming (its interrupts no longer arrive): the scans
    // that its clock had made due by the end, and how many of them never came. 0 and 0 otherwise.
    std::int64_t scansDue = 0;
    std::int64_t scansMissing = 0;
    bool stoppedBySignal = false;
    bool readerGone = false; // the output's reader closed it; the run ended there
    QString stopFailure;     // the device did not stop when every scan was in
    // The channels whose values written reached an end of their range.
    std::vector<ChannelAtRangeEnd> atRangeEnds;
};

// What the run asks of the world around it: its clock, whether to stop, and where to show how it
// goes.
class RunControl {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~RunControl() = default;
    virtual Clock::time_point now() = 0;
    // Sleeps until `until`; a stop asked for meanwhile ends the wait at once.
    virtual void waitUntil(Clock::time_point until) = 0;
    // Asked at every wake-up.
    virtual bool stopRequested() = 0;
    virtual void progress(const RunProgress& progress) = 0;
    // Said once, right after the start: the device runs at another rate than was asked.
    virtual void rateDiffers(double asked, double set) = 0;
    // Said once, right after the start: the rate set, what paces it and the channels converted
    // for each scan of `channels` asked (which may be more, or paced by the computer's clock).
    virtual void paced(double rateSet, const adsapi::StreamInfo& info, std::size_t channels) = 0;
    // Said once: a card-timed run has had no scan for `seconds`, though its clock made them due.
    virtual void scansOverdue(double seconds) = 0;
    virtual QDateTime utcNow() = 0;
};

// One acquisition into the log, from the start to the end its settings or a signal give it.
// The run wakes on a clock of its own: when its next scan can have arrived, and at most every
// 50 ms, when what has arrived is read and written, so a scan is in the file within 50 ms of
// reaching the driver. A gap the driver reports becomes a gap of the log and the run goes on.
// A card-timed run whose scans stop coming says so once, and a counted one ends when all its
// scans are long overdue. A failure (the driver, the disk) stops the acquisition, keeps what was
// written, and throws LogError::failure.
RunOutcome runAcquisition(const AcquisitionPlan& plan, const RunSettings& settings, ScanSource& source,
                          LogWriter& log, RunControl& control);

// Scans in a run of `seconds` at `rate`, as a user counts them: seconds × rate, rounded; the
// last one's time lies before the end.
std::int64_t scansIn(double seconds, double rate);

} // namespace kestrova::logger
