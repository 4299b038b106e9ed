#pragma once

#include "reading_series.h"
#include "time_range.h"

#include <algorithm>
#include <optional>

namespace kestrova::plot {

// Which part of the time axis the plot shows: all readings, growing with them, until the user
// zooms or pans; then the chosen window, which keeps moving with new readings if it shows the
// latest one. The readings are given by their extent: the first and the last time of all
// traces, nullopt while there are none.
class PlotView {
public:
    using Extent = std::optional<TimeRange>;

    // The narrowest window for a result file, whose times have millisecond steps; a log's scans
    // may be closer, and its narrowest window holds a few of them.
    static constexpr double MinimumSpan = 1e-3;
    static constexpr int FewestReadings = 4;
    // The narrowest window for traces whose times are this far apart at the least.
    static double narrowestFor(double step) { return std::min(MinimumSpan, step * FewestReadings); }

    TimeRange range(const Extent& extent) const;
    TimeRange range(const ReadingSeries& series) const;
    bool fitsAll() const { return fitsAll_; }

    void fitAll() { fitsAll_ = true; }
    // factor < 1 zooms in, down to the narrowest span; the time under the anchor stays where it is.
    void zoom(double factor, double anchor, const Extent& extent, double narrowest = MinimumSpan);
    void pan(double seconds, const Extent& extent);
    // The window's span moved to end at the newest reading, so that it follows new ones again.
    void showNewest(const Extent& extent);
    // Call with the latest time before new readings arrived.
    void followGrowth(double previousLastTime, const Extent& extent);

private:
    bool fitsAll_ = true;
    TimeRange window_;
};

} // namespace kestrova::plot
