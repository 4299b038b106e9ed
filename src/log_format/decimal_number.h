#pragma once

#include <optional>
#include <string_view>

namespace kestrova::log_format {

// A finite number with "." or "," as its point, as either form writes it and as the user may
// type it; nothing for any other text, the empty one and surrounding blanks included.
std::optional<double> decimalNumber(std::string_view text);

} // namespace kestrova::log_format
