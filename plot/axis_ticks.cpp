/*
 * Picks round axis ticks: a step of 1, 2 or 5 times a power of ten and its multiples within the
 * range. A range that is empty, reversed or not finite gives no ticks.
 */
#include "axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace kestrova::plot {

AxisTicks roundTicks(double low, double high, int maxCount) {
    AxisTicks ticks;
    maxCount = std::max(maxCount, 1);
    const double span = high - low;
    if (!(span > 0) || !std::isfinite(span))
        return ticks;
    const double rough = span / maxCount;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // For 0 to 10 and a maxCount of 4, rough is 2.5 and power 1, so the step becomes 5 and the
    // ticks 0, 5 and 10.
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        ticks.step = factor * power;
        if (ticks.step >= rough * (1 - 1e-9))
            break;
    }
    ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(ticks.step) + 1e-9)));
    // Far from zero in units of the step, neighbouring ticks would be the same double.
    const double firstTick = std::ceil(low / ticks.step - 1e-9);
    if (std::abs(firstTick) > 1e15)
        return ticks;
    for (auto k = static_cast<long long>(firstTick);
         static_cast<double>(k) * ticks.step <= high + ticks.step * 1e-9; ++k) {
        // Multiplied from the index each time, so rounding errors do not add up along the axis.
        ticks.values.push_back(static_cast<double>(k) * ticks.step);
    }
    return ticks;
}

} // namespace kestrova::plot
