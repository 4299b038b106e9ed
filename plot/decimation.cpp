/*
 * Thins a series to the points a plot of a given number of columns needs, replacing a crowded
 * column's readings by their minimum and maximum. points() returns the kept points if nothing
 * changed, redoes only the last column onwards if readings were added at the end, and otherwise
 * starts over. decimateFrom() does the thinning and remembers where the last column began, for the
 * next call to resume there.
 */
#include "decimation.h"

#include <algorithm>
#include <cmath>

namespace kestrova::plot {

const std::vector<Reading>& Decimator::points(const ReadingSeries& series, TimeRange range, int columns) {
    // Revisions are not shared between series, so an equal one also means the same series.
    const bool sameView = range.first == range_.first && range.last == range_.last && columns == columns_ &&
                          series.revision() == revision_ && series.size() >= size_;
    if (sameView && series.size() == size_)
        return points_;
    size_ = series.size();
    if (sameView && lastColumnReading_ >= 0) {
        // Earlier columns cannot gain readings. Cutting here also drops the point beyond the
        // range, which decimateFrom() adds again if there still is one.
        points_.resize(lastColumnPoint_);
        decimateFrom(series, lastColumnReading_);
        return points_;
    }
    range_ = range;
    columns_ = columns;
    revision_ = series.revision();
    points_.clear();
    lastColumnReading_ = -1;
    if (series.empty() || columns <= 0 || !(range.span() > 0))
        return points_;
    // The reading before the range is kept so that the line enters from the left edge.
    const qsizetype first = series.lowerBound(range.first);
    if (first > 0)
        points_.push_back({series.timeAt(first - 1), series.valueAt(first - 1)});
    decimateFrom(series, first);
    return points_;
}

void Decimator::decimateFrom(const ReadingSeries& series, qsizetype from) {
    const qsizetype end = series.upperBound(range_.last, from);
    const auto raw = [&](qsizetype i) {
        points_.push_back({series.timeAt(i), series.valueAt(i)});
    };
    // Divided before the difference, so that the widest range of doubles has a finite width.
    const double width = range_.last / columns_ - range_.first / columns_;
    qsizetype i = from;
    while (i < end) {
        const double offset = std::floor(range_.shareOf(series.timeAt(i)) * columns_);
        // For a range of 0 to 10 in 5 columns, time 3 gives 1.5 and so column 1, which ends at 4.
        // Time 10 gives 5 and is clamped to column 4.
        const int column = static_cast<int>(std::clamp(offset, 0.0, columns_ - 1.0));
        qsizetype columnEnd =
            column == columns_ - 1 ? end : series.lowerBound(range_.first + (column + 1) * width, i);
        columnEnd = std::clamp(columnEnd, i + 1, end); // rounding can put the boundary before i
        lastColumnReading_ = i;
        lastColumnPoint_ = points_.size();
        // One or two readings keep their own times; more become two points at the column's middle,
        // so a pass never adds more than two.
        if (columnEnd - i <= 2) {
            for (; i < columnEnd; ++i)
                raw(i);
            continue;
        }
        const ValueStats stats = series.stats(i, columnEnd);
        const double middle = range_.first + (column + 0.5) * width;
        // Starting at the extreme nearer the line's last point keeps the joining strokes short.
        const bool minFirst = !points_.empty() && std::abs(points_.back().value - stats.min) <
                                                      std::abs(points_.back().value - stats.max);
        points_.push_back({middle, minFirst ? stats.min : stats.max});
        points_.push_back({middle, minFirst ? stats.max : stats.min});
        i = columnEnd;
    }
    // The first reading after the range lets the line run on past the right edge.
    if (end < series.size())
        raw(end);
}

// Starts with a fresh Decimator, so nothing is reused between calls.
std::vector<Reading> decimate(const ReadingSeries& series, TimeRange range, int columns) {
    Decimator decimator;
    return decimator.points(series, range, columns);
}

} // namespace kestrova::plot
