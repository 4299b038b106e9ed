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

// The parts of the options' values, also used where a value is matched against the board.
namespace option_values {

// "0,2,4-7": channels in the order given; a channel twice is refused.
std::vector<int> channelList(const QString& text);
// A decimal number with "." or "," as its point.
std::optional<double> number(const QString& text);
// Seconds, or a number with "s", "min" or "h".
std::optional<double> duration(const QString& text);
// Blanks dropped, letters in lower case, "+-" and "+/-" as "±", "," as ".": how two range
// labels are compared.
QString rangeKey(const QString& label);

} // namespace option_values

} // namespace kestrova::logger
