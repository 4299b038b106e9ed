/*
 * Builds result file names from a number and reads the number back, both from the same three
 * constants, so the two directions agree from 0 up. Reading applies the looser pattern test first,
 * then accepts only the exact spelling that building gives.
 */
#include "result_file_names.h"

#include <charconv>

namespace kestrova::result_file_names {
namespace {

constexpr std::string_view Stem = "Result";
constexpr std::string_view Separator = "_";
constexpr std::string_view Suffix = ".csv";

QString text(std::string_view part) {
    return QString::fromLatin1(part.data(), qsizetype(part.size()));
}

} // namespace

// Expects zero or more: -1 would give "Result_-1.csv", which numberOf() refuses.
QString nameOf(std::int32_t number) {
    if (number == 0)
        return text(Stem) + text(Suffix);
    return text(Stem) + text(Separator) + QString::number(number) + text(Suffix);
}

std::optional<std::int32_t> numberOf(std::string_view name) {
    if (!fitsPattern(name))
        return std::nullopt;
    // "Result_12.csv" leaves "_12" here.
    const std::string_view middle = name.substr(Stem.size(), name.size() - Stem.size() - Suffix.size());
    if (middle.empty())
        return 0;
    if (!middle.starts_with(Separator))
        return std::nullopt;
    const std::string_view digits = middle.substr(Separator.size());
    // Only the digits that nameOf() writes: no sign, no leading zero.
    if (digits.empty() || digits.front() < '1' || digits.front() > '9')
        return std::nullopt;
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops quietly at a non-digit, so the end check refuses "Result_1a.csv"; a number
    // above 2147483647 sets the error.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// Letter case counts: "result.csv" does not fit.
bool fitsPattern(std::string_view name) {
    return name.size() >= Stem.size() + Suffix.size() && name.starts_with(Stem) && name.ends_with(Suffix);
}

QString pattern() {
    return text(Stem) + u'*' + text(Suffix);
}

} // namespace kestrova::result_file_names
