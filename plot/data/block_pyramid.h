#pragma once

#include "value_stats.h"

#include <QtGlobal>
#include <algorithm>
#include <type_traits>
#include <vector>

namespace kestrova::plot {

// The minimum, maximum and sum of every whole block of First, First × Factor, First × Factor²...
// values of a sequence held elsewhere, so that the summary of any run of it costs a few dozen
// steps whatever its length. The values are read through `at(i)`.
template <typename Value, qsizetype First, qsizetype Factor> class BlockPyramid {
public:
    // The sequence now holds `size` values, of which the first `unchanged` are as before: the
    // blocks past them are made anew.
    template <typename At> void update(qsizetype unchanged, qsizetype size, At&& at) {
        qsizetype span = First;
        std::size_t k = 0;
        for (; size / span > 0; ++k, span *= Factor) {
            if (k == levels_.size())
                levels_.emplace_back();
            auto& level = levels_[k];
            const auto kept = std::size_t(std::min(qsizetype(level.size()), unchanged / span));
            const auto whole = std::size_t(size / span);
            if (kept == whole && level.size() == whole)
                return; // nothing new here, and so none above
            level.resize(whole);
            for (std::size_t j = kept; j < whole; ++j)
                level[j] = k == 0 ? fromValues(qsizetype(j) * First, at) : fromBlocks(levels_[k - 1], j);
        }
        // Fewer values than before: levels that no longer hold a whole block go.
        levels_.resize(k);
    }

    // Whether a sequence of this size has just completed a block: only then does an update
    // after one value more change anything.
    static constexpr bool closesBlock(qsizetype size) { return size % First == 0; }

    // The values [begin, end) summed up: whole blocks where they fit, the coarsest first.
    template <typename At> ValueStats stats(qsizetype begin, qsizetype end, qsizetype size, At&& at) const {
        ValueStats result;
        qsizetype i = std::max<qsizetype>(begin, 0);
        end = std::min(end, size);
        while (i < end) {
            int level = -1;
            qsizetype span = 1;
            for (qsizetype wider = First; std::size_t(level + 1) < levels_.size(); wider *= Factor) {
                if (i % wider != 0 || i + wider > end)
                    break;
                span = wider;
                ++level;
            }
            if (level < 0) {
                // Single values up to the next block boundary or the end.
                const qsizetype stop = std::min(end, (i / First + 1) * First);
                for (; i < stop; ++i)
                    result.add(double(at(i)));
                continue;
            }
            const Block& block = levels_[std::size_t(level)][std::size_t(i / span)];
            result.min = std::min(result.min, double(block.min));
            result.max = std::max(result.max, double(block.max));
            result.sum += block.sum;
            result.count += span;
            i += span;
        }
        return result;
    }

    void clear() {
        levels_.clear();
        levels_.shrink_to_fit();
    }

    qsizetype memoryBytes() const {
        std::size_t bytes = levels_.capacity() * sizeof(levels_[0]);
        for (const auto& level : levels_)
            bytes += level.capacity() * sizeof(Block);
        return qsizetype(bytes);
    }

private:
    // Wider than the values, so that a sum of values near the largest ones stays finite.
    using Sum = std::conditional_t<std::is_same_v<Value, float>, double, long double>;
    struct Block {
        Value min;
        Value max;
        Sum sum;
    };

    template <typename At> static Block fromValues(qsizetype first, At&& at) {
        Block block{Value(at(first)), Value(at(first)), 0};
        for (qsizetype i = first; i < first + First; ++i) {
            const Value v = at(i);
            block.min = std::min(block.min, v);
            block.max = std::max(block.max, v);
            block.sum += v;
        }
        return block;
    }

    static Block fromBlocks(const std::vector<Block>& below, std::size_t j) {
        Block block = below[j * std::size_t(Factor)];
        block.sum = 0;
        for (std::size_t b = j * std::size_t(Factor); b < (j + 1) * std::size_t(Factor); ++b) {
            block.min = std::min(block.min, below[b].min);
            block.max = std::max(block.max, below[b].max);
            block.sum += below[b].sum;
        }
        return block;
    }

    // levels_[k][j] covers values [j × First × Factor^k, (j + 1) × First × Factor^k).
    std::vector<std::vector<Block>> levels_;
};

} // namespace kestrova::plot
