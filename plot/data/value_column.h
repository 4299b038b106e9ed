#pragma once

#include "block_pyramid.h"
#include "chunked_array.h"
#include "value_stats.h"

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <limits>

namespace kestrova::plot {

// A value as a log's column holds it, read from either form: past a single's range, infinity
// included, the largest single of its sign, so that one value cannot flatten its whole trace;
// NaN stays NaN.
inline float heldValue(double value) {
    constexpr double largest = double(std::numeric_limits<float>::max());
    return float(std::clamp(value, -largest, largest));
}
// The same for singles, whose only values past the range are the infinities: a column holds
// every value so, whatever its form wrote (the WAV form writes such a scaled value as infinity).
inline float heldValue(float value) {
    constexpr float largest = std::numeric_limits<float>::max();
    return std::clamp(value, -largest, largest);
}

// The values of one channel of a log, kept as the singles they are, with the minimum, maximum
// and sum of every block of 64, 512, 4096... values (a BlockPyramid), so that any run's
// extremes cost a few dozen steps.
class ValueColumn {
public:
    ValueColumn() = default;
    ValueColumn(const ValueColumn&) = delete;
    ValueColumn& operator=(const ValueColumn&) = delete;
    ValueColumn(ValueColumn&&) noexcept = default;
    ValueColumn& operator=(ValueColumn&&) noexcept = default;

    void append(float value);
    // `count` values, each `stride` floats after the one before: a column of interleaved frames.
    void append(const float* values, std::ptrdiff_t stride, qsizetype count);
    void clear();

    qsizetype size() const { return values_.size(); }
    float at(qsizetype i) const { return values_[i]; }

    // The values [begin, end) summed up.
    ValueStats stats(qsizetype begin, qsizetype end) const;

    qsizetype memoryBytes() const;

private:
    // The values as the pyramid reads them.
    auto values() const {
        return [this](qsizetype i) {
            return values_[i];
        };
    }

    using Pyramid = BlockPyramid<float, 64, 8>;

    ChunkedArray<float, 16> values_;
    Pyramid pyramid_;
};

} // namespace kestrova::plot
