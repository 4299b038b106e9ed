/*
 * Plays a script of reads to the code under test in place of a device. start() records what it was
 * asked for, and read() hands out the front entry of the script, in pieces if need be, and drops
 * it once it is used up.
 */
#include "fake_scan_source.h"

#include "log_error.h"

#include <algorithm>

namespace kestrova::logger::testing {

double FakeScanSource::start(const std::vector<adsapi::StreamChannel>& requested, double scanRate,
                             std::int64_t scanCount) {
    // Thrown before anything is recorded, so the fields keep their earlier values.
    if (failAtStart)
        throw LogError::failure(
            QStringLiteral("сбор не запускается: Scan rate too high (ошибка драйвера 2002)"));
    channels = requested;
    rateAsked = scanRate;
    scanCountAsked = scanCount;
    return rateSet_ > 0 ? rateSet_ : scanRate;
}

adsapi::StreamReadResult FakeScanSource::read(float* values, std::int32_t maxScans, std::int32_t) {
    // Counted from 1, so a failAtRead of 0 matches no read.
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
    // Reset to zero on reading, so an entry handed out in pieces reports its gap once, with the
    // first piece.
    result.scansLost = std::exchange(next.lost, 0);
    // With five scans and maxScans 2, the entry lasts three reads: 2, 2 and 1.
    const auto count = std::min<std::size_t>(next.scans.size(), static_cast<std::size_t>(maxScans));
    for (std::size_t i = 0; i < count; ++i)
        values = std::copy(next.scans[i].begin(), next.scans[i].end(), values);
    next.scans.erase(next.scans.begin(), next.scans.begin() + static_cast<std::ptrdiff_t>(count));
    result.scansRead = static_cast<std::int32_t>(count);
    if (next.scans.empty()) {
        // Set only with the entry's last piece, or the run would end with scans still waiting.
        result.finished = next.finished ? 1 : 0;
        script_.pop_front();
    }
    return result;
}

std::deque<ScriptedRead> oneChannel(std::initializer_list<std::vector<float>> reads) {
    std::deque<ScriptedRead> script;
    // Each inner list is one read; an empty one gives a read without scans.
    for (const std::vector<float>& read : reads) {
        ScriptedRead scripted;
        for (const float value : read)
            scripted.scans.push_back({value});
        script.push_back(std::move(scripted));
    }
    return script;
}

} // namespace kestrova::logger::testing
