#pragma once

#include <QString>

namespace kestrova::plot {

// A log's value column as the plot shows it, from its title "Канал C «NAME» [RANGE] (UNIT)":
// the name in the legend, with the driver's range in Russian letters whatever the unit
// ("[±10 В] (В)", "[±10 В] (°C)"), and the unit that decides the value axis. A title not of
// that form is shown as it is, with no unit.
struct ShownColumn {
    QString name;
    QString unit;
};

ShownColumn shownColumn(const QString& title);

} // namespace kestrova::plot
