#include "plot_view.h"

#include <algorithm>
#include <cmath>

namespace kestrova::plot {
namespace {

TimeRange allReadings(const ReadingSeries& series) {
    if (series.empty())
        return {0, 10};
    const double first = series.firstTime();
    const double last = series.lastTime();
    if (last - first < PlotView::MinimumSpan)
        return {first - 0.5, last + 0.5};
    // The span rounded up to two significant digits: while a measurement grows, the axes stay put
    // for a while and the line grows into the room left, instead of every reading rescaling it.
    const double span = last - first;
    const double unit = std::pow(10.0, std::floor(std::log10(span)) - 1);
    return {first, first + std::ceil(span / unit * (1 - 1e-12)) * unit};
}

} // namespace

TimeRange PlotView::range(const ReadingSeries& series) const {
    return fitsAll_ ? allReadings(series) : window_;
}

void PlotView::zoom(double factor, double anchor, const ReadingSeries& series) {
    const TimeRange current = range(series);
    // Zooming out stops at ten times the readings' span: beyond that the line is a dot.
    const double widest = std::max(allReadings(series).span() * 10, 10.0);
    const double span = std::clamp(current.span() * factor, MinimumSpan, widest);
    const double share = (anchor - current.first) / current.span();
    window_.first = anchor - share * span;
    window_.last = window_.first + span;
    fitsAll_ = false;
}

void PlotView::pan(double seconds, const ReadingSeries& series) {
    window_ = range(series);
    window_.first += seconds;
    window_.last += seconds;
    fitsAll_ = false;
}

void PlotView::showNewest(const ReadingSeries& series) {
    if (fitsAll_ || series.empty())
        return;
    const double span = window_.span();
    window_.last = series.lastTime();
    window_.first = window_.last - span;
}

void PlotView::followGrowth(double previousLastTime, const ReadingSeries& series) {
    if (fitsAll_ || series.empty() || window_.last < previousLastTime)
        return;
    const double shift = series.lastTime() - window_.last;
    if (shift <= 0)
        return;
    window_.first += shift;
    window_.last += shift;
}

} // namespace kestrova::plot
