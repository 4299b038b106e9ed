#pragma once

#include "log_run.h"

#include <QString>

namespace kestrova::logger {

// "0:01:05  81250 сканов  1250 скан/с  потеряно 0  2,4 МБ": the progress line's text.
QString progressText(const RunProgress& progress, char decimalSeparator);

// The one line at the end: what was written where, in how long, and what was lost.
QString summaryText(const RunOutcome& outcome, const QString& fileName, char decimalSeparator);

// "1,5 МБ": a size for the eyes.
QString sizeText(std::int64_t bytes, char decimalSeparator);

} // namespace kestrova::logger
