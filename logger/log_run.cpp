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
#include <thread>

namespace kestrova::logger {
namespace {

using Clock = std::chrono::steady_clock;

// A SIGKILL loses at most what is pending: written at least this often.
constexpr auto WriteInterval = std::chrono::milliseconds(50);
// Enough pending bytes go out at once, whatever the time.
constexpr std::size_t WriteBytes = std::size_t{4} << 20;
constexpr std::int32_t ReadTimeoutMs = 20;
constexpr double ReadSeconds = 0.05;
constexpr std::int32_t MaxReadScans = 1 << 16;
constexpr double MaxDelaySeconds = 1e9;
// A driver's word on how long it holds scans back is believed up to this.
constexpr double MaxHoldSeconds = 1;

class Run {
public:
    Run(const AcquisitionPlan& plan, const RunSettings& settings, ScanSource& source, LogWriter& log,
        RunControl& control)
        : plan_(plan), settings_(settings), source_(source), log_(log), control_(control),
          width_(plan.channels.size()), trigger_(plan, settings.preTrigger), rangeEnds_(plan),
          started_(Clock::now()) {}

    RunOutcome run() {
        if (!waitBeforeStart())
            return finish();
        // The device stops by itself after a count it can know before the start.
        const std::int64_t deviceCount = settings_.scans && !plan_.startWhen ? *settings_.scans : 0;
        outcome_.rateSet = source_.start(plan_.channels, settings_.rate, deviceCount);
        started_ = Clock::now();
        startTime_ = control_.utcNow();
        running_ = true;
        const adsapi::StreamInfo info = source_.info();
        outcome_.pacing = info.pacing == adsapi::ComputerClockPacing ? adsapi::ComputerClockPacing
                                                                     : adsapi::DeviceClockPacing;
        hold_ = std::chrono::duration<double>(std::clamp(info.longestHoldSeconds, 0.0, MaxHoldSeconds));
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
        const auto readScans = static_cast<std::int32_t>(
            std::clamp(std::ceil(outcome_.rateSet * ReadSeconds), 1.0, static_cast<double>(MaxReadScans)));
        values_.resize(static_cast<std::size_t>(readScans) * width_);
        lastWrite_ = started_;
        while (!done_) {
            if (control_.stopRequested() || log_.ended() == LogFile::End::Interrupted) {
                outcome_.stoppedBySignal = true;
                takeHeldScans(readScans);
                break;
            }
            if (log_.ended() == LogFile::End::ReaderGone) {
                outcome_.readerGone = true;
                break;
            }
            take(source_.read(values_.data(), readScans, ReadTimeoutMs));
            const Clock::time_point now = Clock::now();
            if (now - lastWrite_ >= WriteInterval || log_.pendingBytes() >= WriteBytes) {
                log_.write();
                lastWrite_ = now;
            }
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
    void take(const adsapi::StreamReadResult& read) {
        if (read.scansLost > 0)
            gap(read.scansLost);
        for (std::int32_t i = 0; i < read.scansRead && !done_; ++i)
            scan(values_.data() + static_cast<std::size_t>(i) * width_);
        if (read.finished)
            done_ = true;
    }

    // A device that holds scans back until its FIFO is half full hands them on at its next
    // wake-up: a stop waits for that one before it cancels, and loses only what came after.
    void takeHeldScans(std::int32_t readScans) {
        if (hold_.count() <= 0)
            return;
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(hold_) +
                                      std::chrono::milliseconds(ReadTimeoutMs);
        while (!done_ && Clock::now() < end) {
            const adsapi::StreamReadResult read = source_.read(values_.data(), readScans, ReadTimeoutMs);
            take(read);
            if (read.scansRead > 0)
                break;
        }
    }

    bool waitBeforeStart() {
        // Thirty years stand for any longer wait, which the clock's count could not hold.
        const double delay = std::min(settings_.delay, MaxDelaySeconds);
        const Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
        while (Clock::now() < end) {
            if (control_.stopRequested()) {
                outcome_.stoppedBySignal = true;
                return false;
            }
            std::this_thread::sleep_for(
                std::min<Clock::duration>(end - Clock::now(), std::chrono::milliseconds(10)));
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
        progress(Clock::now());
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
    Clock::time_point lastWrite_{};
    std::chrono::duration<double> hold_{0};
    std::optional<ScanConversions> conversions_;
    QDateTime startTime_;
    bool running_ = false;
    bool done_ = false;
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
