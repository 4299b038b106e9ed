/*
 * Sums up long runs of values without reading each one, by keeping summaries in levels of ever
 * larger blocks. append stores a value and, when it completes a block, has closeBlocks summarise
 * it; stats then has walk cover the run with the largest closed blocks and with single values at
 * the ragged ends. values_ and levels_ must therefore change together.
 */
#include "value_column.h"

#include <algorithm>

namespace kestrova::plot {

void ValueColumn::append(float value) {
    values_.push_back(value);
    if (size() % FirstBlock == 0)
        closeBlocks();
}

void ValueColumn::clear() {
    values_.clear();
    levels_.clear();
    levels_.shrink_to_fit();
}

// The value just added completed a block of the first level, and maybe one of each level above.
void ValueColumn::closeBlocks() {
    const qsizetype count = size();
    qsizetype span = FirstBlock;
    // At count 512 this adds the eighth block of level 0 and then, from those eight, the first of
    // level 1; 4096 does not divide it, so it ends. Lower levels go first because the upper ones
    // are built from them.
    for (std::size_t k = 0; count % span == 0; ++k, span *= BlockFactor) {
        if (k == levels_.size())
            levels_.emplace_back();
        Block block{at(count - 1), at(count - 1), 0};
        if (k == 0) {
            for (qsizetype i = count - FirstBlock; i < count; ++i) {
                const float v = at(i);
                block.min = std::min(block.min, v);
                block.max = std::max(block.max, v);
                block.sum += v;
            }
        } else {
            // Taken after emplace_back, which may move the levels and leave an earlier reference
            // dangling.
            const auto& below = levels_[k - 1];
            block = below.back();
            // The loop meets the last block again: harmless for the extremes, but its sum would
            // count twice.
            block.sum = 0;
            for (std::size_t j = below.size() - std::size_t(BlockFactor); j < below.size(); ++j) {
                block.min = std::min(block.min, below[j].min);
                block.max = std::max(block.max, below[j].max);
                block.sum += below[j].sum;
            }
        }
        levels_[k].push_back(block);
    }
}

// Calls visit(value) for single values and visit(block, count) for whole blocks, the coarsest
// that fit, covering [begin, end) once.
template <typename Visit> void ValueColumn::walk(qsizetype begin, qsizetype end, Visit&& visit) const {
    qsizetype i = std::max<qsizetype>(begin, 0);
    end = std::min(end, size());
    while (i < end) {
        int level = -1;
        qsizetype span = 1;
        // A block that fits before end is already closed, since end is at most size(). Over [60,
        // 1100) the walk makes 25 visits: 4 values, seven blocks of 64, one of 512, one of 64 and
        // 12 values.
        for (qsizetype wider = FirstBlock; std::size_t(level) + 1 < levels_.size(); wider *= BlockFactor) {
            if (i % wider != 0 || i + wider > end)
                break;
            span = wider;
            ++level;
        }
        if (level < 0) {
            // Single values up to the next block boundary or the end, straight from the chunk.
            const qsizetype stop = std::min(end, (i / FirstBlock + 1) * FirstBlock);
            for (; i < stop; ++i)
                visit(at(i));
            continue;
        }
        visit(levels_[std::size_t(level)][std::size_t(i / span)], span);
        i += span;
    }
}

ValueStats ValueColumn::stats(qsizetype begin, qsizetype end) const {
    ValueStats result;
    struct Visitor {
        ValueStats& r;
        void operator()(float v) const { r.add(v); }
        void operator()(const Block& b, qsizetype count) const {
            r.min = std::min(r.min, double(b.min));
            r.max = std::max(r.max, double(b.max));
            r.sum += b.sum;
            r.count += count;
        }
    };
    walk(begin, end, Visitor{result});
    return result;
}

qsizetype ValueColumn::memoryBytes() const {
    qsizetype bytes = values_.memoryBytes() + qsizetype(levels_.capacity() * sizeof(std::vector<Block>));
    for (const auto& level : levels_)
        bytes += qsizetype(level.capacity() * sizeof(Block));
    return bytes;
}

} // namespace kestrova::plot
