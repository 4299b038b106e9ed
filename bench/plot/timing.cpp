/*
 * Sums up timings and drives a plot through a fixed course of view changes, timing the synchronous
 * repaint after each.
 */
#include "timing.h"

#include "plot_widget.h"

#include <QElapsedTimer>
#include <algorithm>

namespace kestrova::plot::bench {

// Picks by index from the sorted copy: of 200 values, the median is index 100 and the 95th
// percentile index 190. The values must not be empty.
Percentiles percentiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[values.size() * 95 / 100], values.back()};
}

RedrawTimes timeZoomAndPan(PlotWidget& plot, PlotView& view,
                           const std::function<PlotView::Extent()>& extent) {
    RedrawTimes times;
    QElapsedTimer timer;
    for (int step = 0; step < 200; ++step) {
        const PlotView::Extent now = extent();
        const TimeRange range = view.range(now);
        if (step < 50)
            view.zoom(0.85, range.first + range.span() * 0.3, now);
        else if (step < 150)
            view.pan(range.span() * (step < 100 ? 0.05 : -0.05), now);
        else
            view.zoom(1 / 0.85, range.first + range.span() * 0.6, now);
        // Started after the view has changed, so only the repaint is counted.
        timer.start();
        plot.repaint();
        times.steps.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    view.fitAll();
    timer.start();
    plot.repaint();
    times.wholeView = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return times;
}

} // namespace kestrova::plot::bench
