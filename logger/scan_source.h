#pragma once

#include "adsapi_stream.h"

#include <cstdint>
#include <vector>

namespace kestrova::logger {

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
    // At most maxScans scans into values (one float per channel, scan after scan), waiting at
    // most timeoutMs (0: not at all) for the first.
    virtual adsapi::StreamReadResult read(float* values, std::int32_t maxScans, std::int32_t timeoutMs) = 0;
    virtual void stop() = 0;
};

} // namespace kestrova::logger
