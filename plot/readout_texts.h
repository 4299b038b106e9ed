#pragma once

#include "plot_picture.h"

#include <QLocale>
#include <QString>

namespace kestrova::plot {

// A value as its file writes it: the file's separator and number of decimals.
QString fileNumber(double value, const ValueFormat& format, int extraDecimals = 0);

// A reading as its file writes it: with the file's decimals, or for singles written each with
// just the digits that tell it from its neighbours, as kestrova-log writes them, the same way.
QString readingText(const PlotTrace& trace, double value);

// Under the pointer: the time, and the value of the nearest reading of each visible trace.
QString readoutText(const PlotPicture& picture, double seconds, const QLocale& locale);
// Between the two cursors: Δt and 1/Δt, and for each visible trace the difference of its
// values at the cursors and the minimum, maximum and mean of its readings between them.
QString cursorText(const PlotPicture& picture, double a, double b, const QLocale& locale);

} // namespace kestrova::plot
