#pragma once

#include "command_line.h"

#include <QLocale>
#include <QString>
#include <functional>

namespace kestrova::plot {

// Draws the file into the requested pictures without a window. Returns the exit code: 0 when
// every picture was written, 1 when the file or a picture failed, each failure reported as
// one line through report().
int renderBatch(const CommandLine& request, const QLocale& locale,
                const std::function<void(const QString&)>& report);

} // namespace kestrova::plot
