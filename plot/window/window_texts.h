#pragma once

#include "file_follower.h"

#include <QString>

namespace kestrova::plot {

// The texts that tell the user what is being shown or why nothing is.
QString fileProblemText(FileProblem problem);
// In place of the plot while there are no readings.
QString emptyPlotMessage(const FileFollower& follower);
// The status line: the file, the lines skipped with their numbers, the line being written.
QString statusText(const FileFollower& follower);
QString skippedLinesText(const SkippedLines& skipped);

} // namespace kestrova::plot
