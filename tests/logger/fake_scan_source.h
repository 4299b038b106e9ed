#pragma once

#include "log_run.h"
#include "scan_source.h"

#include <deque>
#include <functional>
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
// as the driver's failure would.
class FakeScanSource final : public ScanSource {
public:
    explicit FakeScanSource(std::deque<ScriptedRead> script, double rateSet = 0)
        : script_(std::move(script)), rateSet_(rateSet) {}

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

private:
    std::deque<ScriptedRead> script_;
    double rateSet_;
};

// A control that stops when asked after `stopAfter` questions (0: never), at a fixed time.
class FakeControl final : public RunControl {
public:
    bool stopRequested() override { return stopAfter > 0 && ++questions >= stopAfter; }
    void progress(const RunProgress& progress) override { last = progress; }
    void rateDiffers(double asked, double set) override { rateNote = {asked, set}; }
    void paced(double, const adsapi::StreamInfo& info, std::size_t) override { pacing = info.pacing; }
    QDateTime utcNow() override { return now; }

    int stopAfter = 0;
    int questions = 0;
    RunProgress last;
    std::pair<double, double> rateNote{0, 0};
    std::int32_t pacing = -1;
    QDateTime now{QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC};
};

// Scans of one channel with the given values.
std::deque<ScriptedRead> oneChannel(std::initializer_list<std::vector<float>> reads);

} // namespace kestrova::logger::testing
