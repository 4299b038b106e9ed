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

// A number's text read part by part, its characters copied the way from_chars takes them: the
// grammar is checked here because from_chars would also take "nan", "inf" and hex floats.
class NumberText {
public:
    // Longer than any double needs; keeps the copy on the stack.
    static constexpr std::size_t Longest = 64;

    explicit NumberText(std::string_view text) : rest_(text) {}

    bool ended() const { return rest_.empty(); }
    bool takes(char c) const { return !rest_.empty() && rest_.front() == c; }
    bool takesOneOf(std::string_view set) const {
        return !rest_.empty() && set.find(rest_.front()) != std::string_view::npos;
    }
    char take() {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }
    void copy(char c) { copy_[size_++] = c; }
    // The digits that follow, copied; their count.
    int copyDigits() {
        int count = 0;
        for (; !rest_.empty() && isDigit(rest_.front()); ++count)
            copy(take());
        return count;
    }
    // The value of what was copied, nullopt for none that a double holds.
    std::optional<double> value() const {
        double number = 0;
        const char* end = copy_.data() + size_;
        const auto [stop, error] = std::from_chars(copy_.data(), end, number);
        if (error != std::errc() || stop != end || !std::isfinite(number))
            return std::nullopt;
        return number;
    }

private:
    std::string_view rest_;
    std::array<char, Longest> copy_{};
    std::size_t size_ = 0;
};

// [sign] digits: the exponent's value, past the largest that counts held at it; nullopt without
// digits.
std::optional<int> exponentOf(NumberText& text) {
    const bool negative = text.takes('-');
    if (text.takesOneOf("+-"))
        text.copy(text.take());
    int exponent = 0;
    int digits = 0;
    for (; text.takesOneOf("0123456789"); ++digits) {
        const char digit = text.take();
        text.copy(digit);
        exponent = std::min(exponent * 10 + (digit - '0'), LargestExponent);
    }
    if (digits == 0)
        return std::nullopt;
    return negative ? -exponent : exponent;
}

// [sign] digits [separator digits], with ',' or '.' as the separator: the count of digits.
int copyMantissa(NumberText& number, ParsedNumber& parsed) {
    if (number.takes('+'))
        number.take();
    else if (number.takes('-'))
        number.copy(number.take());
    int digits = number.copyDigits();
    if (number.takesOneOf(",.")) {
        parsed.separator = number.take();
        number.copy('.');
        parsed.decimals = number.copyDigits();
        digits += parsed.decimals;
    }
    return digits;
}

} // namespace

std::optional<ParsedNumber> parseNumber(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || text.size() > NumberText::Longest)
        return std::nullopt;
    NumberText number(text);
    ParsedNumber parsed;
    if (copyMantissa(number, parsed) == 0)
        return std::nullopt;
    if (number.takesOneOf("eE")) {
        number.copy(number.take());
        const auto exponent = exponentOf(number);
        if (!exponent)
            return std::nullopt;
        // 1.5e-3 has four decimals written out, 1e5 none.
        parsed.decimals = std::max(0, parsed.decimals - *exponent);
    }
    const auto value = number.ended() ? number.value() : std::nullopt;
    if (!value)
        return std::nullopt;
    parsed.value = *value;
    return parsed;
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
