#pragma once

#include "adsapi_stream.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova::logger {

// When within a scan the device converts each channel asked: one after another, intervalSeconds
// apart from the scan's own time on (0: all at that instant), channel i as conversion places[i].
struct ScanConversions {
    double intervalSeconds = 0;
    std::vector<int> places; // one per channel asked, in the order asked
};

// A hardware-timed acquisition as the run loop uses it: the driver's streaming operations on
// one open board. Failures throw LogError::failure with the driver's message.
class ScanSource {
public:
    virtual ~ScanSource() = default;

    // Starts scanning `channels` at about `scanRate`; `scanCount` 0 runs until stop(). Returns
    // the rate the device really runs at.
    virtual double start(const std::vector<adsapi::StreamChannel>& channels, double scanRate,
                         std::int64_t scanCount) = 0;
    // How the started acquisition runs: what paces it, the channels converted per scan (0: those
    // asked) and how long after its time a scan may take to reach a read.
    virtual adsapi::StreamInfo info() = 0;
    // When the started acquisition converts each channel; none where the driver does not say,
    // or converts at times no timer sets.
    virtual std::optional<ScanConversions> conversions() = 0;
    // At most maxScans scans into values (one float per channel, scan after scan), waiting at
    // most timeoutMs (0: not at all) for the first.
    virtual adsapi::StreamReadResult read(float* values, std::int32_t maxScans, std::int32_t timeoutMs) = 0;
    virtual void stop() = 0;
};

} // namespace kestrova::logger
