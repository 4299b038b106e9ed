#pragma once

namespace kestrova::plot {

// A span of the time axis in seconds, first <= last.
struct TimeRange {
    double first = 0;
    double last = 1;

    double span() const { return last - first; }
};

} // namespace kestrova::plot
