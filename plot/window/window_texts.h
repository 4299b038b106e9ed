#pragma once

#include "file_follower.h"

#include <QString>

namespace kestrova::plot {

// The window's texts that tell the user what is being shown or why nothing is.
// In place of the plot while there are no readings.
QString emptyPlotMessage(const FileFollower& follower);
// The status line: the file, the lines skipped with their numbers, the line being written.
QString statusText(const FileFollower& follower);

} // namespace kestrova::plot
