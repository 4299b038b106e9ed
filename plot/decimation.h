#pragma once

#include "reading.h"
#include "reading_series.h"
#include "time_range.h"

#include <vector>

namespace kestrova::plot {

// The points to join by a line for the readings within the range drawn over a number of pixel
// columns: a column with one or two readings keeps them as they are, a column with more keeps
// only its minimum and maximum at the column's middle, so that no column ever gets more than
// two points and no extreme is lost. The nearest reading outside the range on either side comes
// along, so the line runs on to the edge.
std::vector<Reading> decimate(const ReadingSeries& series, TimeRange range, int columns);

} // namespace kestrova::plot
