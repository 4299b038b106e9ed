/*
 * Builds the picture of a single result file as one visible trace in volts, and tells whether a
 * picture has anything to draw.
 */
#include "plot_picture.h"

#include "series_trace.h"
#include "trace_palette.h"

#include <algorithm>

namespace kestrova::plot {

PlotPicture::PlotPicture(const ReadingSeries& series, TimeRange range, const QString& fileName,
                         ValueFormat valueFormat, QString message)
    : range(range), message(std::move(message)) {
    traces.push_back({std::make_shared<SeriesTrace>(series), fileName, QStringLiteral("В"), traceColor(0), 0,
                      valueFormat, true});
    if (!fileName.isEmpty())
        heading = fileName + QStringLiteral(" — измерений: %1").arg(series.size());
}

// Hidden traces count too, so hiding them all does not bring up the message for missing readings.
bool PlotPicture::hasReadings() const {
    return std::any_of(traces.begin(), traces.end(), [](const PlotTrace& t) { return !t.readings->empty(); });
}

} // namespace kestrova::plot
