#pragma once

#include "plot_picture.h"

#include <QString>
#include <vector>

namespace kestrova::plot {

// Which visible traces share a lane, and the units of its value axes.
struct LaneContent {
    std::vector<int> traces;
    QString leftUnit;
    std::vector<int> rightTraces; // drawn against the right axis
    QString rightUnit;
    bool hasRightAxis() const { return !rightTraces.empty(); }
};

// The lanes of the visible traces, top to bottom; none when no trace is visible.
std::vector<LaneContent> laneLayout(const std::vector<PlotTrace>& traces, TraceArrangement arrangement);

} // namespace kestrova::plot
