/*
 * Gathers raw device bytes into whole scans and converts the picked samples to floats. The caller
 * gets a pointer from room and a size from roomBytes, reads into that space, then passes the byte
 * count to take. All three rely on held_, the number of leftover bytes that take moves to the
 * front of bytes_.
 */
#include "scan_unpacker.h"

#include <cstring>

namespace adsapi_comedi {

ScanUnpacker::ScanUnpacker(std::vector<SampleConverter> converters, std::size_t sampleBytes,
                           std::size_t conversions, std::vector<std::size_t> picks)
    : converters_(std::move(converters)), picks_(std::move(picks)), sampleBytes_(sampleBytes),
      scanBytes_(sampleBytes * (conversions > 0 ? conversions : converters_.size())) {
    if (picks_.empty())
        for (std::size_t i = 0; i < converters_.size(); ++i)
            picks_.push_back(i);
}

std::size_t ScanUnpacker::roomBytes(std::int32_t maxScans) const {
    const std::size_t wanted = scanBytes_ * static_cast<std::size_t>(maxScans);
    // Guards the unsigned subtraction, which would wrap if maxScans were 0 while bytes are held.
    return wanted > held_ ? wanted - held_ : 0;
}

unsigned char* ScanUnpacker::room(std::int32_t maxScans) {
    const std::size_t size = held_ + roomBytes(maxScans);
    if (bytes_.size() < size)
        bytes_.resize(size);
    // The pointer lasts only until the next call, since a resize may move the buffer.
    return bytes_.data() + held_;
}

std::int32_t ScanUnpacker::take(std::size_t bytesRead, float* values) {
    const std::size_t total = held_ + bytesRead;
    const std::size_t scans = total / scanBytes_;
    const std::size_t width = converters_.size();
    for (std::size_t s = 0; s < scans; ++s) {
        const unsigned char* scan = bytes_.data() + s * scanBytes_;
        for (std::size_t c = 0; c < width; ++c) {
            // With picks {2, 0} and 2-byte samples, the first value comes from byte 4 of the scan
            // and the second from byte 0.
            const unsigned char* sample = scan + picks_[c] * sampleBytes_;
            lsampl_t code = 0;
            if (sampleBytes_ == sizeof(sampl_t)) {
                sampl_t narrow = 0;
                std::memcpy(&narrow, sample, sizeof narrow);
                code = narrow;
            } else {
                std::memcpy(&code, sample, sizeof code);
            }
            values[s * width + c] = static_cast<float>(converters_[c].value(code));
        }
    }
    // With 8-byte scans, 21 bytes give 2 scans and leave 5 held.
    held_ = total - scans * scanBytes_;
    std::memmove(bytes_.data(), bytes_.data() + scans * scanBytes_, held_);
    return static_cast<std::int32_t>(scans);
}

} // namespace adsapi_comedi
