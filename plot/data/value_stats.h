#pragma once

#include <QtGlobal>
#include <algorithm>
#include <limits>

namespace kestrova::plot {

// Minimum, maximum and sum of a run of readings' values; merging two runs gives the run of both.
struct ValueStats {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    // Wider than a double, so that the sum of readings near the largest doubles stays finite.
    long double sum = 0;
    qint64 count = 0;

    void add(double value) {
        min = std::min(min, value);
        max = std::max(max, value);
        sum += value;
        ++count;
    }
    void merge(const ValueStats& other) {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
        sum += other.sum;
        count += other.count;
    }
    bool empty() const { return count == 0; }
    double mean() const { return static_cast<double>(sum / static_cast<long double>(count)); }
};

} // namespace kestrova::plot
