#include "converter.h"

#include "sim_config.h"

#include <algorithm>
#include <cmath>

namespace adsapi_sim {

float convert(double volts, const VoltageRange& range, int bits) {
    const double clipped = std::clamp(volts, range.low, range.high);
    if (bits <= 0)
        return static_cast<float>(clipped);
    const double steps = std::ldexp(1.0, bits);
    const double step = (range.high - range.low) / steps;
    const double code = std::clamp(std::round((clipped - range.low) / step), 0.0, steps - 1.0);
    return static_cast<float>(range.low + code * step);
}

} // namespace adsapi_sim
