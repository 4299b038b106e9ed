#pragma once

namespace kestrova::plot {

// A span of the time axis in seconds, first <= last.
struct TimeRange {
    double first = 0;
    double last = 1;

    // Infinite only for a range wider than the largest double.
    double span() const { return last - first; }
    // Where the time lies in the range, 0 at its first, 1 at its last; in halves, so that it
    // is a number for any finite range.
    double shareOf(double seconds) const { return (seconds / 2 - first / 2) / (last / 2 - first / 2); }
};

} // namespace kestrova::plot
