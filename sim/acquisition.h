#pragma once

// One hardware-timed acquisition of the stand-in: scan n of the run is taken at device time
// start + n / rate and arrives in the buffer at n / rate seconds after the start, as a board's
// pacer delivers it. Nothing is stored: a scan's values are worked out when it is read, so the
// buffer's bound is a count. The caller hands in the seconds elapsed since the start, which
// keeps the model free of the clock.

#include "converter.h"
#include "sim_config.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace adsapi_sim {

// The pacer: a base clock divided by a whole number, so a rate asked for becomes the nearest
// step it can make.
inline constexpr double PacerClockHz = 10'000'000.0;
inline constexpr std::int64_t PacerMaxDivisor = 0xFFFF'FFFF;
// Samples per second in all that the stand-in converts, several times the real board's.
inline constexpr double MaxSamplesPerSecond = 2'000'000.0;

// The divisor for `scansPerSecond` over `channels` channels, or none when the pacer cannot make it.
std::optional<std::int64_t> pacerDivisor(double scansPerSecond, int channels);

struct ScanChannel {
    Waveform signal;
    Quantiser converter;
};

struct AcquisitionSetup {
    std::vector<ScanChannel> channels;
    std::int64_t divisor;
    std::int64_t scanCount;   // 0: until stopped
    double startSeconds;      // device time of scan 0
    std::int64_t bufferScans; // at least 1
    std::vector<ForcedOverrun> forcedOverruns;
};

struct Collected {
    std::int32_t scans = 0;
    std::int64_t lost = 0; // right before the first of them
    bool finished = false;
};

class Acquisition {
public:
    explicit Acquisition(AcquisitionSetup setup);

    double scanRate() const { return PacerClockHz / static_cast<double>(setup_.divisor); }
    std::int32_t channelCount() const { return static_cast<std::int32_t>(setup_.channels.size()); }
    bool finished() const;

    // Hands out the scans that have arrived by `elapsed` seconds, at most maxScans of them,
    // into `values` (one float per channel, scan after scan). Never past a gap: an overrun
    // ends the scans handed out, and the collection after the last buffered one starts the
    // device again, reporting the scans lost in between.
    Collected collect(double elapsed, float* values, std::int32_t maxScans);
    // Seconds after the start at which the next scan arrives.
    double nextArrival() const;

private:
    std::int64_t arrivedBy(double elapsed) const;
    void noteOverrun(std::int64_t arrived);
    std::int64_t restart(double elapsed);
    void convert(std::int64_t first, std::int32_t scans, float* values);

    AcquisitionSetup setup_;
    std::int64_t next_ = 0;                    // the next scan to hand out, on the run's time line
    std::optional<std::int64_t> overflowedAt_; // the first scan the full buffer lost
    std::optional<std::int64_t> resumesAt_;    // a forced overrun's first scan after its gap
    std::size_t nextForced_ = 0;
    std::vector<double> samples_;
};

} // namespace adsapi_sim
