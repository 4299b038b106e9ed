#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova::result_file_names {

// The window program writes each measurement into a new file in its folder, the first free name
// of "Result.csv", "Result_1.csv", "Result_2.csv", ...; the plot follows the newest of them.

// The name of number n: "Result.csv" for 0, "Result_n.csv" after it.
QString nameOf(std::int32_t number);
// The number in such a name: none for any other name, "Result_0.csv" and "Result_01.csv" among them.
std::optional<std::int32_t> numberOf(std::string_view name);
// Whether the name is of the pattern "Result*.csv", which the plot follows, numbered or not
// ("Result_old.csv").
bool fitsPattern(std::string_view name);
// The pattern as a message writes it.
QString pattern();

} // namespace kestrova::result_file_names
