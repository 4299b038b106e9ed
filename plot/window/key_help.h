#pragma once

#include <QString>

namespace kestrova::plot {

// The keys of the plot window, one to a line: in the window's help (F1) and in --help.
QString keyHelp();

} // namespace kestrova::plot
