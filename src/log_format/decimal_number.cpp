/*
 * Parses a whole text as one decimal number, on a copy in which each comma becomes a point.
 */
#include "decimal_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kestrova::log_format {

std::optional<double> decimalNumber(std::string_view text) {
    std::string digits(text);
    for (char& c : digits)
        if (c == ',')
            c = '.';
    double value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // "1,234.5" becomes "1.234.5" and is refused, as parsing stops at the second point.
    if (digits.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kestrova::log_format
