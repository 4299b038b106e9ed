#pragma once

#include <QColor>

namespace kestrova::plot {

// The colour of the n-th trace on show: a fixed palette of colours that stay apart on white,
// the program's blue first; every trace of every file takes the next one.
QColor traceColor(int n);
// How many colours there are before they repeat: one for each input of the card.
constexpr int TraceColors = 32;

} // namespace kestrova::plot
