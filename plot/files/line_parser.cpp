#include "line_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kestrova::plot {
namespace {

// Past the exponents of doubles: a larger one only costs digits that cannot count.
constexpr int LargestExponent = 400;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

// The grammar is checked here because from_chars would also take "nan", "inf" and hex floats.
std::optional<ParsedNumber> parseNumber(std::string_view text) {
    text = trimmed(text);
    // Longer than any double needs; keeps the copy below on the stack.
    constexpr std::size_t longest = 64;
    if (text.empty() || text.size() > longest)
        return std::nullopt;
    std::array<char, longest> buffer{};
    ParsedNumber number;
    std::size_t i = 0;
    std::size_t out = 0;
    if (text[i] == '+')
        ++i;
    else if (text[i] == '-')
        buffer[out++] = text[i++];
    int digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
        buffer[out++] = text[i];
    if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
        number.separator = text[i++];
        buffer[out++] = '.';
        for (; i < text.size() && isDigit(text[i]); ++i, ++number.decimals)
            buffer[out++] = text[i];
        digits += number.decimals;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        buffer[out++] = text[i++];
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            buffer[out++] = text[i++];
        const std::size_t exponentStart = i;
        int exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            buffer[out++] = text[i];
            exponent = std::min(exponent * 10 + (text[i] - '0'), LargestExponent);
        }
        if (i == exponentStart)
            return std::nullopt;
        // 1.5e-3 has four decimals written out, 1e5 none.
        number.decimals = std::max(0, number.decimals + (negative ? exponent : -exponent));
    }
    if (i != text.size())
        return std::nullopt;
    const char* end = buffer.data() + out;
    const auto [stop, error] = std::from_chars(buffer.data(), end, number.value);
    if (error != std::errc() || stop != end || !std::isfinite(number.value))
        return std::nullopt;
    return number;
}

std::optional<ParsedLine> parseResultLine(std::string_view line) {
    const std::size_t split = line.find(';');
    if (split == std::string_view::npos)
        return std::nullopt;
    const auto seconds = parseNumber(line.substr(0, split));
    if (!seconds)
        return std::nullopt;
    const auto value = parseNumber(line.substr(split + 1));
    if (!value)
        return std::nullopt;
    return ParsedLine{{seconds->value, value->value}, value->separator, value->decimals};
}

} // namespace kestrova::plot
