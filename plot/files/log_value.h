#pragma once

#include "value_format.h"

#include <string_view>

namespace kestrova::plot {

// A value of a log's scan line, by the grammar of every number of a log, its header's rate
// included (log_format::decimalNumber): held as a log's column holds it (heldValue), and how it
// was written. False for a text of no number.
bool readLogValue(std::string_view text, float& value, ValueFormat& written);

} // namespace kestrova::plot
