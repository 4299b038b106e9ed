/*
 * Keeps times and values in two parallel vectors sorted by time, with a pyramid of block
 * statistics above them. New readings are added at the end or merged into place, then the levels
 * are recomputed from the first index that changed, so the pyramid matches the readings again when
 * append returns. The binary searches turn times into indexes, and stats joins whole blocks and
 * single readings to sum up a run between two indexes.
 */
#include "reading_series.h"

#include <algorithm>

namespace kestrova::plot {

void ReadingSeries::append(std::span<const Reading> readings) {
    if (readings.empty())
        return;
    const auto byTime = [](const Reading& a, const Reading& b) {
        return a.seconds < b.seconds;
    };
    // Equal times count as in order, so a batch that starts at the last held time is simply added
    // at the end.
    const bool inOrder = std::is_sorted(readings.begin(), readings.end(), byTime) &&
                         (times_.empty() || readings.front().seconds >= times_.back());
    const qsizetype oldSize = size();
    if (inOrder) {
        for (const Reading& r : readings) {
            times_.push_back(r.seconds);
            values_.push_back(r.value);
        }
        rebuildLevelsFrom(oldSize);
        return;
    }
    std::vector<Reading> sorted;
    std::span<const Reading> arriving = readings;
    if (!std::is_sorted(readings.begin(), readings.end(), byTime)) {
        sorted.assign(readings.begin(), readings.end());
        std::stable_sort(sorted.begin(), sorted.end(), byTime);
        arriving = sorted;
    }
    // Readings already held come first among equal times: they were earlier in the file. The
    // merge runs from the back in place, so it needs no second copy of the held readings.
    const qsizetype from = upperBound(arriving.front().seconds);
    const std::size_t newSize = static_cast<std::size_t>(oldSize) + arriving.size();
    times_.resize(newSize);
    values_.resize(newSize);
    std::size_t to = newSize;
    auto held = static_cast<std::size_t>(oldSize);
    std::size_t next = arriving.size();
    // With held times 1, 2, 4 and arriving 2, 3, from is 2: the loop writes 4, 3, 2 from the back,
    // which gives 1, 2, 2, 3, 4. Once the arriving readings are used up, the held ones that remain
    // are already in place.
    while (next > 0) {
        --to;
        if (held > static_cast<std::size_t>(from) && times_[held - 1] > arriving[next - 1].seconds) {
            --held;
            times_[to] = times_[held];
            values_[to] = values_[held];
        } else {
            --next;
            times_[to] = arriving[next].seconds;
            values_[to] = arriving[next].value;
        }
    }
    // A batch unsorted in itself but not earlier than the last held reading moves none of them, so
    // the revision stays.
    if (from < oldSize)
        ++revision_;
    rebuildLevelsFrom(from);
}

void ReadingSeries::clear() {
    ++revision_;
    times_ = {};
    values_ = {};
    levels_ = {};
}

// The result counts from the start of the series, not from the index given, and is size() when no
// reading qualifies.
qsizetype ReadingSeries::lowerBound(double seconds, qsizetype from) const {
    return std::lower_bound(times_.begin() + from, times_.end(), seconds) - times_.begin();
}

qsizetype ReadingSeries::upperBound(double seconds, qsizetype from) const {
    return std::upper_bound(times_.begin() + from, times_.end(), seconds) - times_.begin();
}

// For [10, 300) this takes 6 single readings, 17 blocks of 16 and 12 single readings: 35 steps
// instead of 290.
ValueStats ReadingSeries::stats(qsizetype begin, qsizetype end) const {
    ValueStats result;
    qsizetype i = std::max<qsizetype>(begin, 0);
    end = std::min(end, size());
    while (i < end) {
        // The coarsest whole block that starts at i and ends within the run.
        int level = -1;
        qsizetype block = 1;
        for (int k = 0; k < static_cast<int>(levels_.size()); ++k) {
            const qsizetype wider = block * BlockFactor;
            // Once a block fails here the wider ones fail too, as they need a coarser alignment
            // and more room.
            if (i % wider != 0 || i + wider > end)
                break;
            block = wider;
            level = k;
        }
        if (level < 0)
            result.add(valueAt(i));
        else
            result.merge(levels_[static_cast<std::size_t>(level)][static_cast<std::size_t>(i / block)]);
        i += block;
    }
    return result;
}

qsizetype ReadingSeries::memoryBytes() const {
    // Capacity, not size, so the spare room left by growing vectors is counted as well.
    std::size_t bytes = (times_.capacity() + values_.capacity()) * sizeof(double);
    for (const auto& level : levels_)
        bytes += level.capacity() * sizeof(ValueStats);
    return static_cast<qsizetype>(bytes);
}

void ReadingSeries::rebuildLevelsFrom(qsizetype firstChanged) {
    qsizetype below = size(); // entries of the level below: readings, then blocks
    qsizetype changed = firstChanged;
    std::size_t k = 0;
    // Each level has a sixteenth of the entries of the one below; the top one is a single block.
    while (below > 1) {
        const qsizetype blocks = (below + BlockFactor - 1) / BlockFactor;
        if (k == levels_.size())
            levels_.emplace_back();
        auto& level = levels_[k];
        level.resize(static_cast<std::size_t>(blocks));
        // Growing from 300 to 320 readings redoes blocks 18 and 19, then block 1 of the next
        // level, then the top block. Block 18 was only partly filled and has to take in the new
        // readings.
        const qsizetype firstBlock = changed / BlockFactor;
        for (qsizetype j = firstBlock; j < blocks; ++j) {
            ValueStats block;
            const qsizetype end = std::min(below, (j + 1) * BlockFactor);
            for (qsizetype e = j * BlockFactor; e < end; ++e) {
                if (k == 0)
                    block.add(valueAt(e));
                else
                    block.merge(levels_[k - 1][static_cast<std::size_t>(e)]);
            }
            level[static_cast<std::size_t>(j)] = block;
        }
        below = blocks;
        changed = firstBlock;
        ++k;
    }
    levels_.resize(k);
}

} // namespace kestrova::plot
