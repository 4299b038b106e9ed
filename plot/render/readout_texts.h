#pragma once

#include "plot_picture.h"

#include <QLocale>
#include <QString>

namespace kestrova::plot {

// A time of the view, a cursor's, with this many decimals.
QString timeText(double seconds, const QLocale& locale, int decimals);

// A value as its file writes it: the file's separator and number of decimals.
QString fileNumber(double value, const ValueFormat& format, int extraDecimals = 0);

// A number in the shortest form that reads back as the same double, or single, written out in
// full with this separator ('.' for 0).
QString shortestNumber(double value, bool single, char separator);

// A reading as its file writes it: with the file's decimals where they are always the same,
// else each with just the digits that tell it from its neighbours, as kestrova-log writes them.
QString readingText(const PlotTrace& trace, double value);

// Under the pointer: the value of the nearest reading of each visible trace, after its own time.
QString readoutText(const PlotPicture& picture, double seconds, const QLocale& locale);
// Between the two cursors: Δt and 1/Δt, and for each visible trace the difference of its
// values at the cursors and the minimum, maximum and mean of its readings between them.
QString cursorText(const PlotPicture& picture, double a, double b, const QLocale& locale);

} // namespace kestrova::plot
