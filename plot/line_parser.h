#pragma once

#include "reading.h"

#include <optional>
#include <string_view>

namespace kestrova::plot {

// A reading line and how its value was written, so that texts about the values can keep the
// file's own decimal separator and number of decimals.
struct ParsedLine {
    Reading reading;
    char valueSeparator = 0; // ',' or '.', 0 when the value has no fraction part
    int valueDecimals = 0;
};

// Reads "seconds;value" without its line end. Either field may use ',' or '.' as the decimal
// separator, whatever the other one uses. Anything else, including texts for NaN or infinity
// and numbers too large for a double, is not a reading.
std::optional<ParsedLine> parseResultLine(std::string_view line);

} // namespace kestrova::plot
