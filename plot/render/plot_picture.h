#pragma once

#include "reading_series.h"
#include "time_range.h"
#include "trace.h"
#include "value_format.h"

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

namespace kestrova::plot {

// One trace as the picture shows it.
struct PlotTrace {
    std::shared_ptr<const Trace> readings;
    QString name; // in the legend
    QString unit; // traces of one unit share a value axis
    QColor color;
    double offset = 0;       // seconds added to the trace's own times
    ValueFormat valueFormat; // how its file writes the values
    bool visible = true;
    int file = 0;         // traces of one file share their times
    bool singles = false; // the values are singles, as a log holds them
};

// Traces of one unit share a value axis: one unit, one axis; two units, an axis on either side;
// more, one lane for each unit. Or one lane for every trace, stacked.
enum class TraceArrangement { ByUnit, LanePerTrace };

// Everything one picture of the plot shows.
struct PlotPicture {
    PlotPicture() = default;
    // The readings of one result file.
    PlotPicture(const ReadingSeries& series, TimeRange range, const QString& fileName,
                ValueFormat valueFormat, QString message);

    std::vector<PlotTrace> traces;
    TimeRange range;
    QString heading; // the title's start: the file and what it holds; empty when there is no file
    QString message; // shown in the plot area when there are no readings
    TraceArrangement arrangement = TraceArrangement::ByUnit;
    std::vector<double> cursors; // the times of the cursors placed
    // Where the legend and the lanes are scrolled to when not all of them fit.
    int legendRow = 0;
    int firstLane = 0;
    // The window scrolls a legend that does not fit; a picture written out cannot, so it draws
    // the whole legend, or none when each trace has a lane that names it.
    bool scrolls = true;

    bool hasReadings() const;
};

} // namespace kestrova::plot
