#pragma once

#include "log_run.h"
#include "scan_source.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kestrova::logger::testing {

// What one read returns: scans (one value per channel each), after `lost` scans of a gap.
struct ScriptedRead {
    std::vector<std::vector<float>> scans;
    std::int64_t lost = 0;
    bool finished = false;
};

// A scan source that plays a script of reads and remembers how it was driven. Past the
// script, a read finds nothing and says the run is finished; a read listed as failing throws
// as the driver's failure would. Paced by a clock, scan n of the time line (lost ones counted)
// comes only at the start + n / rate + the hold of runInfo, and a read that finds none waits
// its timeout on that clock.
class FakeScanSource final : public ScanSource {
public:
    explicit FakeScanSource(std::deque<ScriptedRead> script, double rateSet = 0)
        : script_(std::move(script)), rateSet_(rateSet) {}

    void paceBy(RunControl::Clock::time_point& clock) { clock_ = &clock; }

    double start(const std::vector<adsapi::StreamChannel>& channels, double scanRate,
                 std::int64_t scanCount) override;
    adsapi::StreamInfo info() override { return runInfo; }
    std::optional<ScanConversions> conversions() override { return runConversions; }
    adsapi::StreamReadResult read(float* values, std::int32_t maxScans, std::int32_t timeoutMs) override;
    void stop() override { ++stops; }

    std::vector<adsapi::StreamChannel> channels;
    double rateAsked = 0;
    std::int64_t scanCountAsked = -1;
    int stops = 0;
    int reads = 0;
    int failAtRead = 0; // 1: the first read fails
    bool failAtStart = false;
    adsapi::StreamInfo runInfo{adsapi::DeviceClockPacing, 0, 0.0};
    std::optional<ScanConversions> runConversions;
    // Paced: the scans from this one on never come, as when the card's interrupts stop.
    std::optional<std::int64_t> silentFrom;

private:
    // The scans of the next scripted read that have come by now.
    std::size_t arrived(const ScriptedRead& next) const;

    std::deque<ScriptedRead> script_;
    double rateSet_;
    double rate_ = 0;
    RunControl::Clock::time_point* clock_ = nullptr;
    RunControl::Clock::time_point start_{};
    std::int64_t nextScan_ = 0;
};

// A control on a clock of its own, which only its waits move on: a stop is asked for after
// `stopAfter` questions (0: never) or once the clock reaches `signalAt`, which also ends a wait
// that would pass it.
class FakeControl final : public RunControl {
public:
    Clock::time_point now() override { return clock; }
    void waitUntil(Clock::time_point until) override {
        ++waits;
        if (signalAt && *signalAt <= clock)
            return;
        clock = std::max(clock, signalAt ? std::min(until, *signalAt) : until);
    }
    bool stopRequested() override {
        return (stopAfter > 0 && ++questions >= stopAfter) || (signalAt && clock >= *signalAt);
    }
    void progress(const RunProgress& progress) override { last = progress; }
    void rateDiffers(double asked, double set) override { rateNote = {asked, set}; }
    void paced(double, const adsapi::StreamInfo& info, std::size_t) override { pacing = info.pacing; }
    void scansOverdue(double seconds) override { overdue.push_back({seconds, this->seconds()}); }
    QDateTime utcNow() override { return utc; }

    // Seconds on the clock since it began.
    double seconds() const { return std::chrono::duration<double>(clock - Clock::time_point{}).count(); }

    Clock::time_point clock{};
    std::optional<Clock::time_point> signalAt;
    int stopAfter = 0;
    int questions = 0;
    int waits = 0;
    RunProgress last;
    std::pair<double, double> rateNote{0, 0};
    std::int32_t pacing = -1;
    struct Overdue {
        double seconds; // as said
        double at;      // on the clock
    };
    std::vector<Overdue> overdue;
    QDateTime utc{QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC};
};

// Scans of one channel with the given values.
std::deque<ScriptedRead> oneChannel(std::initializer_list<std::vector<float>> reads);

} // namespace kestrova::logger::testing
