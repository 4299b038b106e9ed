#pragma once

#include "log_options.h"

#include <QString>

namespace kestrova::logger {

// Reads kestrova-log's options in the GNU form: short options alone or bundled (-q, -c0,1,
// -c 0,1), long ones as --option=value or --option value, "--" ending the options. Throws
// LogError::wrong with the line that says what is wrong.
LogOptions parseCommandLine(int argc, const char* const* argv);

QString helpText();
QString versionText();

// Blanks dropped, letters in lower case, "+-" and "+/-" as "±", "," as ".": how a range asked
// for is compared with the board's labels.
QString rangeKey(const QString& label);

} // namespace kestrova::logger
