#pragma once

#include "file_problem.h"
#include "skipped_lines.h"

#include <QString>

namespace kestrova::plot {

// Why a file's readings cannot be read, as the window and a batch picture say it; empty for
// none.
QString fileProblemText(FileProblem problem);
// The lines that held no reading: how many, and the numbers of the first few.
QString skippedLinesText(const SkippedLines& skipped);

} // namespace kestrova::plot
