#include "axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova::plot {

AxisTicks roundTicks(double low, double high, int maxCount) {
    AxisTicks ticks;
    maxCount = std::max(maxCount, 1);
    // In halves, so that the span of the widest range of doubles does not overflow.
    const double halfSpan = high / 2 - low / 2;
    if (!(halfSpan > 0) || !std::isfinite(halfSpan))
        return ticks;
    const double rough = std::min(halfSpan / maxCount * 2, std::numeric_limits<double>::max());
    // A step below the smallest normal double has no power of ten to round to.
    if (!(rough >= std::numeric_limits<double>::min()))
        return ticks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    ticks.step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (!std::isfinite(factor * power))
            break;
        ticks.step = factor * power;
        if (ticks.step >= rough * (1 - 1e-9))
            break;
    }
    ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(ticks.step) + 1e-9)));
    // Far from zero in units of the step, neighbouring ticks would be the same double.
    const double firstTick = std::ceil(low / ticks.step - 1e-9);
    const double lastTick = std::floor(high / ticks.step + 1e-9);
    if (std::abs(firstTick) > 1e15 || std::abs(lastTick) > 1e15)
        return ticks;
    for (auto k = static_cast<long long>(firstTick); k <= static_cast<long long>(lastTick); ++k) {
        const double value = static_cast<double>(k) * ticks.step;
        if (std::isfinite(value))
            ticks.values.push_back(value);
    }
    return ticks;
}

} // namespace kestrova::plot
