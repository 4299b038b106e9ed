#pragma once

#include "reading.h"
#include "reading_series.h"
#include "time_range.h"
#include "trace.h"

#include <vector>

namespace kestrova::plot {

// The points to join by a line for the readings within the range drawn over a number of pixel
// columns: a column with one or two readings keeps them as they are, a column with more keeps
// only its minimum and maximum at the column's middle, so that no column ever gets more than
// two points and no extreme is lost. The nearest reading outside the range on either side comes
// along, so the line runs on to the edge. A gap between runs of readings is a point whose value
// is NaN, where the line stops and starts again; no column reaches across a gap.
//
// The points are kept: when the same range is asked for again after readings were added at the
// end, only the last column is worked out again, so following a measurement costs only the new
// readings.
class Decimator {
public:
    const std::vector<Reading>& points(const Trace& trace, TimeRange range, int columns);
    const std::vector<Reading>& points(const ReadingSeries& series, TimeRange range, int columns);

    static bool isBreak(const Reading& point) { return point.value != point.value; }

private:
    // Whether the points kept are those of this view, but for readings added since.
    bool keepsView(const Trace& trace, TimeRange range, int columns) const;
    void decimateAnew(const Trace& trace, TimeRange range, int columns);
    void decimateFrom(const Trace& trace, qsizetype from);

    std::vector<Reading> points_;
    TimeRange range_{0, 0};
    int columns_ = 0;
    int revision_ = -1;
    const void* source_ = nullptr;
    qsizetype size_ = -1;
    // Where the last column with readings begins, among the readings and among the points.
    qsizetype lastColumnReading_ = -1;
    std::size_t lastColumnPoint_ = 0;
};

// The same points without keeping them.
std::vector<Reading> decimate(const Trace& trace, TimeRange range, int columns);
std::vector<Reading> decimate(const ReadingSeries& series, TimeRange range, int columns);

} // namespace kestrova::plot
