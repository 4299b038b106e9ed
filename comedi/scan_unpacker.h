#pragma once

// Turns the bytes that read() takes from a comedi device file into scans of values. A read
// may end inside a scan, or even inside a sample; that part is held back for the next one.

#include "sample_converter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace adsapi_comedi {

class ScanUnpacker {
public:
    // One converter per entry delivered; samples of 2 bytes (sampl_t) or 4 (lsampl_t). A scan
    // of the device holds `conversions` samples (0: one per entry), and entry i is its sample
    // picks[i] (none given: sample i), so a card that converts more channels than were asked
    // for delivers only those asked, in the order asked.
    ScanUnpacker(std::vector<SampleConverter> converters, std::size_t sampleBytes,
                 std::size_t conversions = 0, std::vector<std::size_t> picks = {});

    // Room for the bytes of at most `maxScans` scans after the part held back.
    unsigned char* room(std::int32_t maxScans);
    std::size_t roomBytes(std::int32_t maxScans) const;
    // Converts the whole scans among the held part and `bytesRead` bytes just read into the
    // room, one float per entry, scan after scan; holds back the rest. Returns the scans.
    std::int32_t take(std::size_t bytesRead, float* values);
    // Drops a part held back, as a command started again begins with a whole scan.
    void clear() { held_ = 0; }
    // For each entry, the sample of the device's scan it is.
    const std::vector<std::size_t>& picks() const { return picks_; }

private:
    std::vector<SampleConverter> converters_;
    std::vector<std::size_t> picks_;
    std::size_t sampleBytes_;
    std::size_t scanBytes_;
    std::vector<unsigned char> bytes_;
    std::size_t held_ = 0;
};

} // namespace adsapi_comedi
