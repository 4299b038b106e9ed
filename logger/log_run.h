#pragma once

#include "acquisition_plan.h"
#include "range_ends.h"

#include <QDateTime>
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
    bool stoppedBySignal = false;
    bool readerGone = false; // the output's reader closed it; the run ended there
    QString stopFailure;     // the device did not stop when every scan was in
    // The channels whose values written reached an end of their range.
    std::vector<ChannelAtRangeEnd> atRangeEnds;
};

// What the run asks of the world around it: whether to stop, and where to show how it goes.
class RunControl {
public:
    virtual ~RunControl() = default;
    // Asked between reads, every few milliseconds.
    virtual bool stopRequested() = 0;
    virtual void progress(const RunProgress& progress) = 0;
    // Said once, right after the start: the device runs at another rate than was asked.
    virtual void rateDiffers(double asked, double set) = 0;
    // Said once, right after the start: the rate set, what paces it and the channels converted
    // for each scan of `channels` asked (which may be more, or paced by the computer's clock).
    virtual void paced(double rateSet, const adsapi::StreamInfo& info, std::size_t channels) = 0;
    virtual QDateTime utcNow() = 0;
};

// One acquisition into the log, from the start to the end its settings or a signal give it.
// What is gathered goes out at least every WriteInterval; a gap the driver reports becomes a
// gap of the log and the run goes on. A failure (the driver, the disk) stops the acquisition, keeps what
// was written, and throws LogError::failure.
RunOutcome runAcquisition(const AcquisitionPlan& plan, const RunSettings& settings, ScanSource& source,
                          LogWriter& log, RunControl& control);

// Scans in a run of `seconds` at `rate`, as a user counts them: seconds × rate, rounded; the
// last one's time lies before the end.
std::int64_t scansIn(double seconds, double rate);

} // namespace kestrova::logger
