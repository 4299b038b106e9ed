#pragma once

#include "plot_picture.h"

#include <QByteArray>
#include <QString>

namespace kestrova::plot {

// Every reading of the visible traces within the picture's time range, not the points drawn, as
// a file a spreadsheet opens: UTF-8, ';' between fields, CR LF, the values as their files write
// them. The first line names the columns: the time, then each trace. Traces that share their
// times (the columns of one log, each file alone) share rows; a row leaves the other traces'
// cells empty. The file is replaced whole, as a picture is. Returns an empty text when it
// worked, else what went wrong.
QString saveReadingsCsv(const QByteArray& path, const PlotPicture& picture);

} // namespace kestrova::plot
