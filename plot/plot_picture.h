#pragma once

#include "reading_series.h"
#include "time_range.h"
#include "value_format.h"

#include <QString>

namespace kestrova::plot {

// Everything one picture of the plot shows.
struct PlotPicture {
    const ReadingSeries& series;
    TimeRange range;
    QString fileName;        // in the title; empty when there is no file
    ValueFormat valueFormat; // how the file writes its values, for the title's numbers
    QString message;         // shown in the plot area when there are no readings
};

} // namespace kestrova::plot
