#pragma once

#include <vector>

namespace kestrova::plot {

// Tick marks at round values: steps of 1, 2 or 5 times a power of ten.
struct AxisTicks {
    double step = 1;
    int decimals = 0; // enough to tell neighbouring ticks apart, no more
    std::vector<double> values;
};

// At most maxCount ticks within [low, high] (at least one step's worth of them).
AxisTicks roundTicks(double low, double high, int maxCount);

} // namespace kestrova::plot
