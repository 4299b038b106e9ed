#pragma once

#include "plot_view.h"

#include <functional>
#include <vector>

namespace kestrova::plot {
class PlotWidget;
}

namespace kestrova::plot::bench {

struct Percentiles {
    double median;
    double p95;
    double max;
};

Percentiles percentiles(std::vector<double> values);

// Milliseconds of 200 synchronous repaints, each after a step of zooming in, panning forth and
// back and zooming out, then of one repaint of everything.
struct RedrawTimes {
    std::vector<double> steps;
    double wholeView;
};

RedrawTimes timeZoomAndPan(PlotWidget& plot, PlotView& view, const std::function<PlotView::Extent()>& extent);

} // namespace kestrova::plot::bench
