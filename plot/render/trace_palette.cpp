#include "trace_palette.h"

#include <array>

namespace kestrova::plot {

QColor traceColor(int n) {
    // One for each of the card's 32 inputs: ten clear hues, then lighter and darker ones of each,
    // then two more, so that neighbours in the list differ most. None is too light for white.
    static const std::array<QColor, TraceColors> palette{
        QColor(20, 80, 180),  QColor(200, 40, 40),   QColor(30, 140, 50),   QColor(230, 120, 0),
        QColor(130, 60, 170), QColor(0, 150, 160),   QColor(140, 90, 40),   QColor(210, 60, 160),
        QColor(120, 120, 0),  QColor(90, 90, 90),    QColor(100, 160, 230), QColor(240, 110, 110),
        QColor(110, 200, 90), QColor(250, 180, 40),  QColor(180, 130, 220), QColor(60, 200, 200),
        QColor(190, 140, 90), QColor(240, 130, 200), QColor(170, 170, 40),  QColor(150, 150, 150),
        QColor(10, 40, 110),  QColor(120, 10, 20),   QColor(10, 80, 30),    QColor(150, 70, 0),
        QColor(70, 20, 110),  QColor(0, 90, 100),    QColor(80, 50, 20),    QColor(140, 20, 100),
        QColor(70, 70, 0),    QColor(40, 40, 40),    QColor(0, 120, 255),   QColor(255, 0, 100)};
    return palette[std::size_t(n) % palette.size()];
}

} // namespace kestrova::plot
