#pragma once

#include <QString>

namespace kestrova::plot {

// A log's value column as the plot shows it, from its title "Канал C «NAME» [RANGE] (UNIT)":
// the name in the legend, with the driver's range in the letters of a Cyrillic unit
// ("[±10 В] (В)"), and the unit that decides the value axis. A title not of that form is
// shown as it is, with no unit.
struct ShownColumn {
    QString name;
    QString unit;
};

ShownColumn shownColumn(const QString& title);

} // namespace kestrova::plot
