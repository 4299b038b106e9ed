#pragma once

#include "chunked_array.h"
#include "value_stats.h"

#include <QtGlobal>
#include <vector>

namespace kestrova::plot {

// The values of one channel of a log, kept as the singles they are, with the minimum, maximum
// and sum of every block of 64, 512, 4096... values, so that any run's extremes cost a few
// dozen steps.
class ValueColumn {
public:
    ValueColumn() = default;
    ValueColumn(const ValueColumn&) = delete;
    ValueColumn& operator=(const ValueColumn&) = delete;
    ValueColumn(ValueColumn&&) noexcept = default;
    ValueColumn& operator=(ValueColumn&&) noexcept = default;

    void append(float value);
    void clear();

    qsizetype size() const { return values_.size(); }
    float at(qsizetype i) const { return values_[i]; }

    // The values [begin, end) summed up.
    ValueStats stats(qsizetype begin, qsizetype end) const;

    qsizetype memoryBytes() const;

private:
    static constexpr qsizetype BlockFactor = 8;
    static constexpr qsizetype FirstBlock = 64;

    struct Block {
        float min;
        float max;
        double sum;
    };

    template <typename Visit> void walk(qsizetype begin, qsizetype end, Visit&& visit) const;
    void closeBlocks();

    ChunkedArray<float, 16> values_;
    // levels_[k][j] covers values [j * 64 * 8^k, (j + 1) * 64 * 8^k); only whole blocks are kept.
    std::vector<std::vector<Block>> levels_;
};

} // namespace kestrova::plot
