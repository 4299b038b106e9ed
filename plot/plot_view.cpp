#include "plot_view.h"

#include <algorithm>
#include <cmath>

namespace kestrova::plot {
namespace {

TimeRange allReadings(const PlotView::Extent& extent) {
    if (!extent)
        return {0, 10};
    const double first = extent->first;
    const double last = extent->last;
    if (last - first < PlotView::MinimumSpan)
        return {first - 0.5, last + 0.5};
    // The span rounded up to two significant digits: while a measurement grows, the axes stay put
    // for a while and the line grows into the room left, instead of every reading rescaling it.
    const double span = last - first;
    const double unit = std::pow(10.0, std::floor(std::log10(span)) - 1);
    return {first, first + std::ceil(span / unit * (1 - 1e-12)) * unit};
}

} // namespace

TimeRange PlotView::range(const Extent& extent) const {
    return fitsAll_ ? allReadings(extent) : window_;
}

TimeRange PlotView::range(const ReadingSeries& series) const {
    return range(series.empty() ? Extent() : Extent(TimeRange{series.firstTime(), series.lastTime()}));
}

void PlotView::zoom(double factor, double anchor, const Extent& extent) {
    const TimeRange current = range(extent);
    // Zooming out stops at ten times the readings' span: beyond that the line is a dot.
    const double widest = std::max(allReadings(extent).span() * 10, 10.0);
    const double span = std::clamp(current.span() * factor, MinimumSpan, widest);
    const double share = (anchor - current.first) / current.span();
    window_.first = anchor - share * span;
    window_.last = window_.first + span;
    fitsAll_ = false;
}

void PlotView::pan(double seconds, const Extent& extent) {
    window_ = range(extent);
    window_.first += seconds;
    window_.last += seconds;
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
