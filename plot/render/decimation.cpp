#include "decimation.h"

#include "series_trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova::plot {
namespace {

// The pixel column of a time within the range.
int columnOf(TimeRange range, int columns, double seconds) {
    const double offset = std::floor(range.shareOf(seconds) * columns);
    return static_cast<int>(std::clamp(offset, 0.0, columns - 1.0));
}

// Whether the readings up to columnEnd hold more than two runs, the first of them ending at runEnd.
bool holdsMoreThanTwoRuns(const Trace& trace, qsizetype runEnd, qsizetype columnEnd) {
    qsizetype runs = 1;
    for (qsizetype r = runEnd; r < columnEnd && runs <= 2; r = trace.runEnd(r))
        ++runs;
    return runs > 2;
}

// A column's least and greatest reading at its middle.
void addExtremes(std::vector<Reading>& points, double middle, const ValueStats& stats) {
    // Starting at the extreme nearer the line's last point keeps the joining strokes short.
    const bool minFirst = !points.empty() && std::abs(points.back().value - stats.min) <
                                                 std::abs(points.back().value - stats.max);
    points.push_back({middle, minFirst ? stats.min : stats.max});
    points.push_back({middle, minFirst ? stats.max : stats.min});
}

} // namespace

const std::vector<Reading>& Decimator::points(const Trace& trace, TimeRange range, int columns) {
    const bool sameView = keepsView(trace, range, columns);
    if (sameView && trace.size() == size_)
        return points_;
    size_ = trace.size();
    if (sameView && lastColumnReading_ >= 0) {
        points_.resize(lastColumnPoint_);
        decimateFrom(trace, lastColumnReading_);
        return points_;
    }
    decimateAnew(trace, range, columns);
    return points_;
}

const std::vector<Reading>& Decimator::points(const ReadingSeries& series, TimeRange range, int columns) {
    return points(SeriesTrace(series), range, columns);
}

bool Decimator::keepsView(const Trace& trace, TimeRange range, int columns) const {
    return range.first == range_.first && range.last == range_.last && columns == columns_ &&
           trace.source() == source_ && trace.revision() == revision_ && trace.size() >= size_;
}

void Decimator::decimateAnew(const Trace& trace, TimeRange range, int columns) {
    range_ = range;
    columns_ = columns;
    revision_ = trace.revision();
    source_ = trace.source();
    points_.clear();
    lastColumnReading_ = -1;
    if (trace.empty() || columns <= 0 || !(range.span() > 0))
        return;
    const qsizetype first = trace.lowerBound(range.first);
    if (first > 0) {
        points_.push_back({trace.timeAt(first - 1), trace.valueAt(first - 1)});
        if (first < size_ && trace.runEnd(first - 1) == first)
            points_.push_back({trace.timeAt(first), std::numeric_limits<double>::quiet_NaN()});
    }
    decimateFrom(trace, first);
}

void Decimator::decimateFrom(const Trace& trace, qsizetype from) {
    const qsizetype end = trace.upperBound(range_.last);
    const auto raw = [&](qsizetype i) {
        points_.push_back({trace.timeAt(i), trace.valueAt(i)});
    };
    const auto gapBefore = [&](qsizetype i) {
        points_.push_back({trace.timeAt(i), std::numeric_limits<double>::quiet_NaN()});
    };
    // Divided before the difference, so that the widest range of doubles has a finite width.
    const double width = range_.last / columns_ - range_.first / columns_;
    qsizetype i = from;
    qsizetype runEnd = i < end ? trace.runEnd(i) : end;
    while (i < end) {
        const int column = columnOf(range_, columns_, trace.timeAt(i));
        qsizetype columnEnd =
            column == columns_ - 1 ? end : trace.lowerBound(range_.first + (column + 1) * width);
        columnEnd = std::clamp(columnEnd, i + 1, end); // rounding can put the boundary before i
        const double middle = range_.first + (column + 0.5) * width;
        lastColumnReading_ = i;
        lastColumnPoint_ = points_.size();
        // Runs enough in one column would each be a point and a break, more points than
        // readings: no pixel column shows their gaps apart, so they are one stroke from the
        // least to the greatest, joined to nothing after it.
        if (holdsMoreThanTwoRuns(trace, runEnd, columnEnd)) {
            const ValueStats stats = trace.stats(i, columnEnd);
            points_.push_back({middle, stats.min});
            points_.push_back({middle, stats.max});
            i = columnEnd;
            runEnd = trace.runEnd(i - 1);
            if (i < runEnd)
                gapBefore(i);
        } else if (columnEnd = std::min(columnEnd, runEnd); columnEnd - i <= 2) {
            for (; i < columnEnd; ++i)
                raw(i);
        } else {
            addExtremes(points_, middle, trace.stats(i, columnEnd));
            i = columnEnd;
        }
        if (i == runEnd && i < trace.size()) {
            gapBefore(i);
            runEnd = trace.runEnd(i);
        }
    }
    if (end < trace.size())
        raw(end);
}

std::vector<Reading> decimate(const Trace& trace, TimeRange range, int columns) {
    Decimator decimator;
    return decimator.points(trace, range, columns);
}

std::vector<Reading> decimate(const ReadingSeries& series, TimeRange range, int columns) {
    return decimate(SeriesTrace(series), range, columns);
}

} // namespace kestrova::plot
