/*
 * Picks a trace's colour by its place, starting over after the tenth: n = 12 gets the same colour
 * as n = 2.
 */
#include "trace_palette.h"

#include <array>

namespace kestrova::plot {

QColor traceColor(int n) {
    static const std::array<QColor, 10> palette{
        QColor(20, 80, 180),  QColor(200, 40, 40), QColor(30, 140, 50), QColor(230, 120, 0),
        QColor(130, 60, 170), QColor(0, 150, 160), QColor(140, 90, 40), QColor(210, 60, 160),
        QColor(120, 120, 0),  QColor(90, 90, 90)};
    return palette[std::size_t(n) % palette.size()];
}

} // namespace kestrova::plot
