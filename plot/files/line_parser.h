#pragma once

#include "reading.h"

#include <optional>
#include <string_view>

namespace kestrova::plot {

// A number as a file writes it: [sign] digits [separator digits] [exponent], with ',' or '.'
// as the separator and at least one digit before the exponent, blanks around it allowed.
struct ParsedNumber {
    double value = 0;
    char separator = 0; // ',' or '.', 0 when the number has no fraction part
    int decimals = 0;   // the digits after the separator, written out without the exponent
};

// Nothing else, no texts for NaN or infinity, and no number too large for a double.
std::optional<ParsedNumber> parseNumber(std::string_view text);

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
