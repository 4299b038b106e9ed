#pragma once

// A running acquisition of one handle, however it is paced: by the card's own timer (a comedi
// command) or by the computer's clock (a reading of every channel per scan).

#include "adsapi_stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace adsapi_comedi {

namespace abi = kestrova::adsapi;

class Acquisition {
public:
    virtual ~Acquisition() = default;

    // The scans that have arrived, at most maxScans, waiting at most timeoutMs for the first.
    virtual abi::Result read(float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                             abi::StreamReadResult& result) = 0;
    virtual bool finished() const = 0;
    virtual abi::StreamInfo info() const = 0;
    // When within a scan its entries are converted: one conversion after another this many
    // seconds apart (0: all at once; abi::UntimedConversions: at no fixed times), entry i as
    // conversion place i of the list.
    virtual double conversionInterval() const = 0;
    virtual std::vector<std::size_t> conversionPlaces() const = 0;
};

} // namespace adsapi_comedi
