/*
 * Simulates a paced acquisition with a bounded buffer, on a time line given by the caller's
 * elapsed seconds. collect() finds how many scans have arrived, notes an overrun, restarts after
 * it if the reader has reached the gap, and only then generates the values. next_ is the next scan
 * to hand out, and overflowedAt_ the first one lost while an overrun is pending.
 */
#include "acquisition.h"

#include <algorithm>
#include <cmath>

namespace adsapi_sim {

std::optional<std::int64_t> pacerDivisor(double scansPerSecond, int channels) {
    if (!std::isfinite(scansPerSecond) || scansPerSecond <= 0)
        return std::nullopt;
    const double divisor = std::round(PacerClockHz / scansPerSecond);
    if (divisor < 1 || divisor > static_cast<double>(PacerMaxDivisor))
        return std::nullopt;
    // Checked with the rounded divisor, whose rate can be slightly higher than the one asked for.
    if (PacerClockHz / divisor * channels > MaxSamplesPerSecond)
        return std::nullopt;
    return static_cast<std::int64_t>(divisor);
}

Acquisition::Acquisition(AcquisitionSetup setup) : setup_(std::move(setup)) {}

bool Acquisition::finished() const {
    return setup_.scanCount > 0 && next_ >= setup_.scanCount;
}

std::int64_t Acquisition::arrivedBy(double elapsed) const {
    // Scan n is in once n / rate seconds have passed; worked in pacer ticks to stay exact.
    const double ticks = std::floor(elapsed * PacerClockHz);
    // The added one is scan 0, which arrives at time 0: with a divisor of 100, tick 250 has seen
    // scans 0, 1 and 2.
    const auto arrived = static_cast<std::int64_t>(ticks / static_cast<double>(setup_.divisor)) + 1;
    return setup_.scanCount > 0 ? std::min(arrived, setup_.scanCount) : arrived;
}

double Acquisition::nextArrival() const {
    return static_cast<double>(next_) * static_cast<double>(setup_.divisor) / PacerClockHz;
}

// Forced overruns must be sorted by firstLost, as nextForced_ only moves forward. A due one takes
// precedence over a full buffer.
void Acquisition::noteOverrun(std::int64_t arrived) {
    if (overflowedAt_)
        return;
    // One that a longer gap went past has nothing left to lose.
    while (nextForced_ < setup_.forcedOverruns.size() && setup_.forcedOverruns[nextForced_].firstLost < next_)
        ++nextForced_;
    if (nextForced_ < setup_.forcedOverruns.size()) {
        const ForcedOverrun& forced = setup_.forcedOverruns[nextForced_];
        if (forced.firstLost < arrived) {
            overflowedAt_ = forced.firstLost;
            resumesAt_ = forced.firstLost + forced.lost;
            ++nextForced_;
            return;
        }
    }
    // The buffer held the scans from the reader's place on; the first that did not fit is lost,
    // and the device stopped there.
    if (arrived - next_ > setup_.bufferScans)
        overflowedAt_ = next_ + setup_.bufferScans;
}

// Needs a pending overrun, and returns how many scans it cost. With a divisor of 100 and an
// overflow at scan 1200, a restart at tick 150050 resumes at scan 1501, so 301 are lost.
std::int64_t Acquisition::restart(double elapsed) {
    // Started again now, the pacer's next tick on the old time line takes the first scan.
    const double ticks = std::ceil(elapsed * PacerClockHz);
    const auto now = static_cast<std::int64_t>(std::ceil(ticks / static_cast<double>(setup_.divisor)));
    std::int64_t resumes = resumesAt_.value_or(std::max(now, *overflowedAt_ + 1));
    // A finite acquisition loses nothing past its last scan; resuming at scanCount makes it
    // finished.
    if (setup_.scanCount > 0)
        resumes = std::min(resumes, setup_.scanCount);
    const std::int64_t lost = resumes - *overflowedAt_;
    next_ = resumes;
    overflowedAt_.reset();
    resumesAt_.reset();
    return lost;
}

Collected Acquisition::collect(double elapsed, float* values, std::int32_t maxScans) {
    Collected collected;
    const std::int64_t arrived = arrivedBy(elapsed);
    noteOverrun(arrived);
    // Scans buffered before the gap are handed out first; the loss is reported by the call that
    // starts at the gap.
    if (overflowedAt_ && next_ == *overflowedAt_) {
        collected.lost = restart(elapsed);
        // The next overrun may already lie among the arrived scans, and must limit this call too.
        noteOverrun(arrived);
    }
    const std::int64_t end = overflowedAt_ ? *overflowedAt_ : arrived;
    // After a forced overrun next_ can lie beyond the arrived scans; the negative difference then
    // gives zero scans. maxScans must not be negative.
    const auto scans = static_cast<std::int32_t>(std::clamp<std::int64_t>(end - next_, 0, maxScans));
    convert(next_, scans, values);
    next_ += scans;
    collected.scans = scans;
    collected.finished = finished();
    return collected;
}

void Acquisition::convert(std::int64_t first, std::int32_t scans, float* values) {
    const auto count = static_cast<std::size_t>(scans);
    const std::size_t width = setup_.channels.size();
    samples_.resize(count);
    for (std::size_t c = 0; c < width; ++c) {
        const ScanChannel& channel = setup_.channels[c];
        sampleSeries(channel.signal, setup_.startSeconds, first, scanRate(), count, samples_.data());
        // Values are interleaved by scan, so the caller's buffer needs scans times channels
        // floats; with two channels, scan 3 fills places 6 and 7.
        for (std::size_t k = 0; k < count; ++k)
            values[k * width + c] = channel.converter(samples_[k]);
    }
}

} // namespace adsapi_sim
