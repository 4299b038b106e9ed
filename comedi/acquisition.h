#pragma once

// A running acquisition of one handle, however it is paced: by the card's own timer (a comedi
// command) or by the computer's clock (a reading of every channel per scan).

#include "adsapi_stream.h"

#include <cstdint>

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
};

} // namespace adsapi_comedi
