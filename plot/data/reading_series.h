#pragma once

#include "block_pyramid.h"
#include "reading.h"
#include "revision.h"
#include "value_stats.h"

#include <span>
#include <utility>
#include <vector>

namespace kestrova::plot {

// The readings of one file in time order, with min/max/sum levels over blocks of 16, 256, 4096...
// readings (a BlockPyramid), so that the statistics of any run of readings cost a few dozen steps whatever
// its length. A file's times need not increase (single readings carry another count than timed ones), so
// readings that arrive out of order are merged in; readings with equal times keep their order in the file.
class ReadingSeries {
public:
    void append(std::span<const Reading> readings);
    void clear();

    qsizetype size() const { return static_cast<qsizetype>(times_.size()); }
    // Goes up whenever readings already held change or move: a clear, or readings merged in from
    // the past. Between two equal revisions, readings were only added at the end.
    int revision() const { return revision_; }
    bool empty() const { return times_.empty(); }
    double timeAt(qsizetype i) const { return times_[static_cast<std::size_t>(i)]; }
    double valueAt(qsizetype i) const { return values_[static_cast<std::size_t>(i)]; }
    double firstTime() const { return times_.front(); }
    double lastTime() const { return times_.back(); }

    // Index of the first reading at or after the time.
    qsizetype lowerBound(double seconds, qsizetype from = 0) const;
    // Index of the first reading after the time.
    qsizetype upperBound(double seconds, qsizetype from = 0) const;
    // The readings [begin, end) summed up.
    ValueStats stats(qsizetype begin, qsizetype end) const;

    // Bytes held for the readings and their levels.
    qsizetype memoryBytes() const;

private:
    // The values as the pyramid reads them.
    auto values() const {
        return [this](qsizetype i) {
            return values_[static_cast<std::size_t>(i)];
        };
    }

    std::vector<double> times_;
    std::vector<double> values_;
    BlockPyramid<double, 16, 16> pyramid_;
    int revision_ = newRevision();
};

} // namespace kestrova::plot
