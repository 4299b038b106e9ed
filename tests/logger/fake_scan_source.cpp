/*
 * Plays a measuring device from a script. start notes what was asked and fixes the rate and the
 * starting time, so it has to come before read, which hands out scans from the front of the
 * script. With a clock, scans fall due at that rate and read moves the clock instead of sleeping;
 * without one, they are all there at once.
 */
#include "fake_scan_source.h"

#include "log_error.h"

#include <algorithm>
#include <cmath>

namespace kestrova::logger::testing {

double FakeScanSource::start(const std::vector<adsapi::StreamChannel>& requested, double scanRate,
                             std::int64_t scanCount) {
    // Thrown before anything is recorded, so a failed start leaves the fields as they were.
    if (failAtStart)
        throw LogError::failure(
            QStringLiteral("сбор не запускается: Scan rate too high (ошибка драйвера 2002)"));
    channels = requested;
    rateAsked = scanRate;
    scanCountAsked = scanCount;
    // A set rate stands for a device that cannot run at exactly the rate asked.
    rate_ = rateSet_ > 0 ? rateSet_ : scanRate;
    if (clock_)
        start_ = *clock_;
    return rate_;
}

// Scan 0 is due at the start itself, hence the + 1: at 10 scans a second and no hold, 0.25 s gives
// floor(2.5) + 1 = 3 scans.
std::size_t FakeScanSource::arrived(const ScriptedRead& next) const {
    if (!clock_)
        return next.scans.size();
    const double seconds =
        std::chrono::duration<double>(*clock_ - start_).count() - runInfo.longestHoldSeconds;
    // A hair of rounding must not hold back the scan that comes right now.
    double due = seconds < -1e-9 ? 0 : std::floor(seconds * rate_ + 1e-6) + 1;
    if (silentFrom)
        due = std::min(due, static_cast<double>(*silentFrom));
    const double first = static_cast<double>(nextScan_ + next.lost);
    // The difference is negative while the first scan is still to come, so it is clamped before
    // the cast to an unsigned type.
    return static_cast<std::size_t>(std::clamp(due - first, 0.0, static_cast<double>(next.scans.size())));
}

adsapi::StreamReadResult FakeScanSource::read(float* values, std::int32_t maxScans, std::int32_t timeoutMs) {
    if (++reads == failAtRead)
        throw LogError::failure(
            QStringLiteral("чтение сканов прервано: Device detached (ошибка драйвера 7)"));
    adsapi::StreamReadResult result{};
    // Past its script the device has nothing more: a run that missed its end still ends.
    if (script_.empty()) {
        result.finished = 1;
        return result;
    }
    ScriptedRead& next = script_.front();
    if (clock_ && arrived(next) == 0 && !next.scans.empty()) {
        // A read waits for the next scan as far as its timeout goes.
        const auto due =
            start_ + std::chrono::duration_cast<RunControl::Clock::duration>(std::chrono::duration<double>(
                         static_cast<double>(nextScan_ + next.lost) / rate_ + runInfo.longestHoldSeconds));
        // A silent device uses up the whole timeout. Otherwise the clock stops at the next scan or
        // the timeout, whichever is first, and never runs backwards.
        const auto timeout = *clock_ + std::chrono::milliseconds(timeoutMs);
        *clock_ = silentFrom && nextScan_ + next.lost >= *silentFrom
                      ? timeout
                      : std::max(*clock_, std::min(due, timeout));
    }
    const std::size_t count = std::min<std::size_t>(arrived(next), static_cast<std::size_t>(maxScans));
    // The script is left untouched, so a loss is reported later, with the scans after it.
    if (count == 0 && !next.scans.empty() && clock_)
        return result;
    // Set to zero at once, so a read split by maxScans reports its loss only once.
    result.scansLost = std::exchange(next.lost, 0);
    // Lost scans count too, or later ones would fall due too early.
    nextScan_ += result.scansLost + static_cast<std::int64_t>(count);
    for (std::size_t i = 0; i < count; ++i)
        values = std::copy(next.scans[i].begin(), next.scans[i].end(), values);
    next.scans.erase(next.scans.begin(), next.scans.begin() + static_cast<std::ptrdiff_t>(count));
    result.scansRead = static_cast<std::int32_t>(count);
    if (next.scans.empty()) {
        // Read before pop_front, which destroys what next refers to.
        result.finished = next.finished ? 1 : 0;
        script_.pop_front();
    }
    return result;
}

// Each inner list is one read: {{1, 2}, {3}} gives two scans, then one.
std::deque<ScriptedRead> oneChannel(std::initializer_list<std::vector<float>> reads) {
    std::deque<ScriptedRead> script;
    for (const std::vector<float>& read : reads) {
        ScriptedRead scripted;
        for (const float value : read)
            scripted.scans.push_back({value});
        script.push_back(std::move(scripted));
    }
    return script;
}

} // namespace kestrova::logger::testing
