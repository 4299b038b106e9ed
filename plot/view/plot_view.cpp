#include "plot_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova::plot {
namespace {

TimeRange allReadings(const PlotView::Extent& extent) {
    if (!extent)
        return {0, 10};
    const double first = extent->first;
    const double last = extent->last;
    const double largest = std::numeric_limits<double>::max();
    const double span = last - first;
    if (span < PlotView::MinimumSpan) {
        // Half a second each side, or more where that is below the times' resolution.
        const double room = std::max(0.5, std::max(std::abs(first), std::abs(last)) * 1e-9);
        return {std::max(first - room, -largest), std::min(last + room, largest)};
    }
    if (!std::isfinite(span))
        return {first, last};
    // The span rounded up to two significant digits: while a measurement grows, the axes stay put
    // for a while and the line grows into the room left, instead of every reading rescaling it.
    const double unit = std::pow(10.0, std::floor(std::log10(span)) - 1);
    return {first, std::min(first + std::ceil(span / unit * (1 - 1e-12)) * unit, largest)};
}

} // namespace

TimeRange PlotView::range(const Extent& extent) const {
    return fitsAll_ ? allReadings(extent) : window_;
}

TimeRange PlotView::range(const ReadingSeries& series) const {
    return range(series.empty() ? Extent() : Extent(TimeRange{series.firstTime(), series.lastTime()}));
}

void PlotView::zoom(double factor, double anchor, const Extent& extent, double narrowestSpan) {
    const TimeRange current = range(extent);
    // Zooming out stops at ten times the readings' span: beyond that the line is a dot.
    const double largest = std::numeric_limits<double>::max();
    const double widest = std::min(std::max(allReadings(extent).span() * 10, 10.0), largest);
    // Never narrower than the times' resolution, never wider than the doubles reach.
    const double narrowest = std::max(narrowestSpan, std::abs(anchor) * 1e-12);
    const double span = std::clamp(current.span() * factor, narrowest, std::max(widest, narrowest));
    const double share = current.shareOf(anchor);
    window_.first = std::max(anchor - share * span, -largest);
    window_.last = std::min(window_.first + span, largest);
    fitsAll_ = false;
}

void PlotView::pan(double seconds, const Extent& extent) {
    window_ = range(extent);
    // At the ends of the doubles the window stops rather than overflow.
    const double largest = std::numeric_limits<double>::max();
    if (std::isfinite(window_.first + seconds) && std::isfinite(window_.last + seconds)) {
        window_.first += seconds;
        window_.last += seconds;
    } else {
        window_.first = std::clamp(window_.first, -largest, largest);
        window_.last = std::clamp(window_.last, -largest, largest);
    }
    fitsAll_ = false;
}

void PlotView::showNewest(const Extent& extent) {
    if (fitsAll_ || !extent)
        return;
    const double span = window_.span();
    window_.last = extent->last;
    window_.first = window_.last - span;
}

void PlotView::followGrowth(double previousLastTime, const Extent& extent) {
    if (fitsAll_ || !extent || window_.last < previousLastTime)
        return;
    const double shift = extent->last - window_.last;
    if (shift <= 0)
        return;
    window_.first += shift;
    window_.last += shift;
}

} // namespace kestrova::plot
