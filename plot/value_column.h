#pragma once

#include "value_stats.h"

#include <QtGlobal>
#include <memory>
#include <vector>

namespace kestrova::plot {

// The values of one channel of a log, kept as the singles they are, with the minimum, maximum
// and sum of every block of 64, 512, 4096... values, so that any run's extremes cost a few
// dozen steps. The values live in chunks of fixed size: growing never copies them, and never
// holds more than one chunk beyond what was read.
class ValueColumn {
public:
    ValueColumn() = default;
    ValueColumn(const ValueColumn&) = delete;
    ValueColumn& operator=(const ValueColumn&) = delete;
    ValueColumn(ValueColumn&&) noexcept = default;
    ValueColumn& operator=(ValueColumn&&) noexcept = default;

    void append(float value);
    void clear();

    qsizetype size() const { return size_; }
    float at(qsizetype i) const { return chunks_[std::size_t(i >> ChunkBits)][std::size_t(i & ChunkMask)]; }

    // The values [begin, end) summed up.
    ValueStats stats(qsizetype begin, qsizetype end) const;

    qsizetype memoryBytes() const;

private:
    static constexpr int ChunkBits = 16;
    static constexpr qsizetype ChunkSize = qsizetype(1) << ChunkBits;
    static constexpr qsizetype ChunkMask = ChunkSize - 1;
    static constexpr qsizetype BlockFactor = 8;
    static constexpr qsizetype FirstBlock = 64;

    struct Block {
        float min;
        float max;
        double sum;
    };

    template <typename Visit> void walk(qsizetype begin, qsizetype end, Visit&& visit) const;
    void closeBlocks();

    std::vector<std::unique_ptr<float[]>> chunks_;
    qsizetype size_ = 0;
    // levels_[k][j] covers values [j * 64 * 8^k, (j + 1) * 64 * 8^k); only whole blocks are kept.
    std::vector<std::vector<Block>> levels_;
};

} // namespace kestrova::plot
