#include "log_run.h"

#include "log_error.h"
#include "log_header.h"
#include "log_writer.h"
#include "run_trigger.h"
#include "scan_source.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace kestrova::logger {
namespace {

using Clock = RunControl::Clock;

// A SIGKILL loses at most what is pending: written on this clock, whatever the rate.
constexpr auto WriteInterval = std::chrono::milliseconds(50);
// Enough pending bytes go out at once, whatever the time.
constexpr std::size_t WriteBytes = std::size_t{4} << 20;
// A scan is looked for this long after it can have arrived: the driver's own latency.
constexpr auto ArrivalSlack = std::chrono::milliseconds(1);
// The longest sleep: the progress line and a stalled card are looked at at least this often.
constexpr auto LongestSleep = std::chrono::seconds(1);
// A card-timed scan this long overdue has not come because the card's interrupts do not.
constexpr auto OverdueGrace = std::chrono::seconds(2);
// Scans that fail to come within this of the stop are not yet overdue.
constexpr auto StopTolerance = std::chrono::milliseconds(100);
constexpr std::int32_t StopReadTimeoutMs = 20;
// A read takes up to two ticks of scans: one read empties what a tick brings, with room to spare.
constexpr double ReadSeconds = 0.1;
constexpr std::int32_t MaxReadScans = 1 << 16;
// A stop waits at most this long for the scans that the device still holds back.
constexpr auto LongestStopWait = std::chrono::seconds(1);

// Thirty years stand for any longer time, which the clock's count could not hold.
constexpr double LongestSeconds = 1e9;

// A time from a driver or the command line: none below 0 (or not a number).
Clock::duration durationOf(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(seconds > 0 ? std::min(seconds, LongestSeconds) : 0.0));
}

class Run {
public:
    Run(const AcquisitionPlan& plan, const RunSettings& settings, ScanSource& source, LogWriter& log,
        RunControl& control)
        : plan_(plan), settings_(settings), source_(source), log_(log), control_(control),
          width_(plan.channels.size()), trigger_(plan, settings.preTrigger), rangeEnds_(plan),
          started_(control.now()) {}

    RunOutcome run() {
        if (!waitBeforeStart())
            return finish();
        start();
        while (!done_) {
            if (control_.stopRequested() || log_.ended() == LogFile::End::Interrupted) {
                outcome_.stoppedBySignal = true;
                takeLastScans();
                break;
            }
            if (log_.ended() == LogFile::End::ReaderGone) {
                outcome_.readerGone = true;
                break;
            }
            const Clock::time_point woken = control_.now();
            control_.waitUntil(std::min(std::max(nextTick_, arrivalOf(nextScan_)), woken + LongestSleep));
            readArrived();
            const Clock::time_point now = control_.now();
            if (now >= nextTick_) {
                if (log_.pendingBytes() > 0)
                    log_.write();
                nextTick_ = tickAfter(now);
            }
            watchArrivals(now);
            control_.progress(progress(now));
        }
        return finish();
    }

    // On a failure: what was read goes out, the device stops, the file is closed as it is.
    void abandon() noexcept {
        try {
            if (running_)
                source_.stop();
        } catch (const LogError&) {
        }
        if (!writing())
            log_.removeIfEmpty();
        try {
            log_.finish();
        } catch (const LogError&) {
        }
    }

private:
    void start() {
        // The device stops by itself after a count it can know before the start.
        const std::int64_t deviceCount = settings_.scans && !plan_.startWhen ? *settings_.scans : 0;
        outcome_.rateSet = source_.start(plan_.channels, settings_.rate, deviceCount);
        started_ = control_.now();
        nextTick_ = started_ + WriteInterval;
        startTime_ = control_.utcNow();
        running_ = true;
        const adsapi::StreamInfo info = source_.info();
        outcome_.pacing = info.pacing == adsapi::ComputerClockPacing ? adsapi::ComputerClockPacing
                                                                     : adsapi::DeviceClockPacing;
        hold_ = durationOf(info.longestHoldSeconds);
        conversions_ = source_.conversions();
        if (outcome_.rateSet != settings_.rate)
            control_.rateDiffers(settings_.rate, outcome_.rateSet);
        control_.paced(outcome_.rateSet, info, plan_.channels.size());
        if (settings_.scans)
            limit_ = *settings_.scans;
        else if (settings_.duration)
            limit_ = scansIn(*settings_.duration, outcome_.rateSet);
        if (!trigger_.hasStart())
            beginFile(0);
        readScans_ = static_cast<std::int32_t>(
            std::clamp(std::ceil(outcome_.rateSet * ReadSeconds), 1.0, static_cast<double>(MaxReadScans)));
        values_.resize(static_cast<std::size_t>(readScans_) * width_);
    }

    // When scan `scan` of the time line can be read at the latest: its time, its conversions
    // and its wait in the device.
    Clock::time_point arrivalOf(std::int64_t scan) const {
        return started_ + durationOf(static_cast<double>(scan) / outcome_.rateSet) + hold_ + ArrivalSlack;
    }

    // The scans of the time line that could all have been read by `time`.
    std::int64_t scansDueBy(Clock::time_point time) const {
        const double seconds = std::chrono::duration<double>(time - arrivalOf(0)).count();
        if (seconds < 0)
            return 0;
        const double scans = std::floor(seconds * outcome_.rateSet) + 1;
        return scans < 9e18 ? static_cast<std::int64_t>(scans) : std::numeric_limits<std::int64_t>::max();
    }

    // The first tick of the write clock after `now`.
    Clock::time_point tickAfter(Clock::time_point now) const {
        return started_ + WriteInterval * ((now - started_) / WriteInterval + 1);
    }

    // All that has arrived, read after read while they come full.
    void readArrived() {
        while (!done_) {
            const adsapi::StreamReadResult read = source_.read(values_.data(), readScans_, 0);
            take(read);
            if (read.scansRead > 0)
                lastArrival_ = control_.now();
            if (read.scansRead < readScans_)
                return;
            if (log_.pendingBytes() >= WriteBytes)
                log_.write();
        }
    }

    void take(const adsapi::StreamReadResult& read) {
        if (read.scansLost > 0)
            gap(read.scansLost);
        for (std::int32_t i = 0; i < read.scansRead && !done_; ++i)
            scan(values_.data() + static_cast<std::size_t>(i) * width_);
        if (read.finished)
            done_ = true;
    }

    // The card's clock makes scans due; when none has come for long past its time, its
    // interrupts have stopped: said once, and a counted run whose every scan is overdue ends.
    void watchArrivals(Clock::time_point now) {
        if (outcome_.pacing == adsapi::ComputerClockPacing || done_ ||
            now - arrivalOf(nextScan_) <= OverdueGrace)
            return;
        if (!overdueSaid_) {
            overdueSaid_ = true;
            control_.scansOverdue(
                std::chrono::duration<double>(now - std::max(lastArrival_, started_)).count());
        }
        if (limit_ && writing() && scansDueBy(now - OverdueGrace) >= *firstWritten_ + *limit_) {
            countMissing(now);
            done_ = true;
        }
    }

    // The scans that the card's clock made due by `time` (short of a counted run's end) and
    // that never came.
    void countMissing(Clock::time_point time) {
        if (outcome_.pacing == adsapi::ComputerClockPacing || !running_)
            return;
        std::int64_t due = scansDueBy(time);
        if (limit_ && writing())
            due = std::min(due, *firstWritten_ + *limit_);
        if (due > nextScan_) {
            outcome_.scansDue = due;
            outcome_.scansMissing = due - nextScan_;
        }
    }

    // At a stop: what has arrived, and from a device that holds scans back until its FIFO is
    // half full, its next wake-up; a stop loses only what came after.
    void takeLastScans() {
        const Clock::time_point stop = control_.now();
        readArrived();
        const Clock::time_point end = stop + std::min<Clock::duration>(hold_, LongestStopWait) +
                                      std::chrono::milliseconds(StopReadTimeoutMs);
        bool came = false;
        while (hold_.count() > 0 && !came && !done_ && control_.now() < end) {
            const adsapi::StreamReadResult read = source_.read(values_.data(), readScans_, StopReadTimeoutMs);
            take(read);
            came = read.scansRead > 0;
        }
        if (came)
            readArrived();
        countMissing(stop - StopTolerance);
    }

    bool waitBeforeStart() {
        const Clock::time_point end = control_.now() + durationOf(settings_.delay);
        while (control_.now() < end) {
            if (control_.stopRequested()) {
                outcome_.stoppedBySignal = true;
                return false;
            }
            control_.waitUntil(end);
        }
        return true;
    }

    // The file's time line begins at device scan `first`: the header goes out before its line.
    void beginFile(std::int64_t first) {
        firstWritten_ = first;
        const QDateTime firstScan =
            startTime_.addMSecs(std::llround(1000.0 * static_cast<double>(first) / outcome_.rateSet));
        log_.begin(logDescription(plan_, firstScan, outcome_.rateSet, outcome_.pacing, conversions_));
    }

    bool writing() const { return firstWritten_.has_value(); }

    void gap(std::int64_t lost) {
        if (!writing())
            outcome_.lostBeforeStart += lost;
        if (writing() && limit_) {
            // Scans past the end of a counted run were never part of it.
            lost = std::min(lost, *limit_ - (nextScan_ - *firstWritten_));
            done_ = nextScan_ + lost - *firstWritten_ >= *limit_;
        }
        if (writing()) {
            outcome_.progress.scansLost += lost;
            ++outcome_.gaps;
            log_.gap(lost, nextScan_ - *firstWritten_);
        }
        nextScan_ += lost;
        trigger_.gap();
    }

    void scan(const float* values) {
        const std::int64_t number = nextScan_++;
        if (!writing()) {
            if (!trigger_.starts(values))
                return;
            // A counted run holds its crossing: no more scans before it than leave room for it.
            auto kept = static_cast<std::int64_t>(trigger_.kept());
            if (limit_)
                kept = std::min(kept, *limit_ - 1);
            beginFile(number - kept);
            for (std::int64_t i = 0; i < kept; ++i)
                write(number - kept + i,
                      trigger_.keptScan(trigger_.kept() - static_cast<std::size_t>(kept - i)));
            trigger_.release();
        }
        write(number, values);
        if (trigger_.stops(values))
            done_ = true;
        if (limit_ && nextScan_ - *firstWritten_ >= *limit_)
            done_ = true;
    }

    void write(std::int64_t number, const float* values) {
        log_.scan(number - *firstWritten_, values);
        rangeEnds_.count(values);
        ++outcome_.progress.scansWritten;
    }

    RunProgress progress(Clock::time_point now) {
        outcome_.progress.elapsed = std::chrono::duration<double>(now - started_).count();
        outcome_.progress.scansRead = nextScan_;
        outcome_.progress.fileSize = log_.size();
        return outcome_.progress;
    }

    RunOutcome finish() {
        if (running_) {
            running_ = false;
            // Every scan is in by now: a device that does not stop is said, the file kept whole.
            try {
                source_.stop();
            } catch (const LogError& error) {
                outcome_.stopFailure = error.message();
            }
        } else {
            startTime_ = control_.utcNow();
            outcome_.rateSet = outcome_.rateSet > 0 ? outcome_.rateSet : settings_.rate;
        }
        // A run that wrote no scan still leaves a file that says what it was.
        if (!writing())
            beginFile(nextScan_);
        log_.finish();
        progress(control_.now());
        outcome_.progress.scansWritten -= log_.scansDropped();
        outcome_.atRangeEnds = rangeEnds_.channels();
        if (log_.ended() == LogFile::End::ReaderGone)
            outcome_.readerGone = true;
        else if (log_.ended() == LogFile::End::Interrupted)
            outcome_.stoppedBySignal = true;
        return outcome_;
    }

    const AcquisitionPlan& plan_;
    const RunSettings& settings_;
    ScanSource& source_;
    LogWriter& log_;
    RunControl& control_;
    std::size_t width_;
    RunTrigger trigger_;
    RangeEnds rangeEnds_;
    std::vector<float> values_;
    RunOutcome outcome_;
    std::optional<std::int64_t> limit_;
    std::optional<std::int64_t> firstWritten_;
    std::int64_t nextScan_ = 0;
    Clock::time_point started_; // the acquisition's start; till then the run's
    Clock::time_point nextTick_{};
    Clock::time_point lastArrival_{};
    Clock::duration hold_{0};
    std::int32_t readScans_ = 1;
    std::optional<ScanConversions> conversions_;
    QDateTime startTime_;
    bool running_ = false;
    bool done_ = false;
    bool overdueSaid_ = false;
};

} // namespace

std::int64_t scansIn(double seconds, double rate) {
    // A device a hair faster than asked (3.0000003/s for 3) gives no extra scan at the end.
    const double scans = std::round(seconds * rate);
    if (!(scans < static_cast<double>(std::numeric_limits<std::int64_t>::max())))
        return std::numeric_limits<std::int64_t>::max();
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(scans));
}

RunOutcome runAcquisition(const AcquisitionPlan& plan, const RunSettings& settings, ScanSource& source,
                          LogWriter& log, RunControl& control) {
    Run run(plan, settings, source, log, control);
    try {
        return run.run();
    } catch (const LogError&) {
        run.abandon();
        throw;
    }
}

} // namespace kestrova::logger
