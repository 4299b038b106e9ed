#include "decimation.h"

#include <algorithm>
#include <cmath>

namespace kestrova::plot {

std::vector<Reading> decimate(const ReadingSeries& series, TimeRange range, int columns) {
    std::vector<Reading> points;
    if (series.empty() || columns <= 0 || !(range.span() > 0))
        return points;
    const qsizetype first = series.lowerBound(range.first);
    const qsizetype end = series.upperBound(range.last, first);
    const auto raw = [&](qsizetype i) {
        points.push_back({series.timeAt(i), series.valueAt(i)});
    };
    points.reserve(static_cast<std::size_t>(std::min<qsizetype>(end - first, 2 * columns) + 2));
    if (first > 0)
        raw(first - 1);
    const double width = range.span() / columns;
    qsizetype i = first;
    while (i < end) {
        const double offset = std::floor((series.timeAt(i) - range.first) / width);
        const int column = static_cast<int>(std::clamp(offset, 0.0, columns - 1.0));
        qsizetype columnEnd =
            column == columns - 1 ? end : series.lowerBound(range.first + (column + 1) * width, i);
        columnEnd = std::clamp(columnEnd, i + 1, end); // rounding can put the boundary before i
        if (columnEnd - i <= 2) {
            for (; i < columnEnd; ++i)
                raw(i);
            continue;
        }
        const ValueStats stats = series.stats(i, columnEnd);
        const double middle = range.first + (column + 0.5) * width;
        // Starting at the extreme nearer the line's last point keeps the joining strokes short.
        const bool minFirst = !points.empty() && std::abs(points.back().value - stats.min) <
                                                     std::abs(points.back().value - stats.max);
        points.push_back({middle, minFirst ? stats.min : stats.max});
        points.push_back({middle, minFirst ? stats.max : stats.min});
        i = columnEnd;
    }
    if (end < series.size())
        raw(end);
    return points;
}

} // namespace kestrova::plot
