#pragma once

#include <QByteArray>

namespace kestrova::plot {

// The folder that holds the running executable, as bytes: its name need not be valid UTF-8.
QByteArray programDirectory();

} // namespace kestrova::plot
