/*
 * Clips a voltage to a range and rounds it to the nearest converter step; convert() builds a
 * Quantiser for one value.
 */
#include "converter.h"

#include "sim_config.h"

#include <algorithm>
#include <cmath>

namespace adsapi_sim {

Quantiser::Quantiser(const VoltageRange& range, int bits)
    : low_(range.low), high_(range.high), steps_(bits > 0 ? std::ldexp(1.0, bits) : 0.0),
      step_(bits > 0 ? (range.high - range.low) / steps_ : 0.0) {}

float Quantiser::operator()(double volts) const {
    const double clipped = std::clamp(volts, low_, high_);
    if (steps_ == 0.0)
        return static_cast<float>(clipped);
    // With -10 to 10 V and 12 bits, 10 V rounds to 4096, is held to 4095 and reads about 9.9951 V.
    const double code = std::clamp(std::round((clipped - low_) / step_), 0.0, steps_ - 1.0);
    return static_cast<float>(low_ + code * step_);
}

float convert(double volts, const VoltageRange& range, int bits) {
    return Quantiser(range, bits)(volts);
}

} // namespace adsapi_sim
