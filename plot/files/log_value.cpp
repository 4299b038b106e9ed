#include "log_value.h"

#include "log_format/decimal_number.h"
#include "value_column.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kestrova::plot {
namespace {

// Below 2^53: such an integer is a double exactly.
constexpr int MostPlainDigits = 15;
constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits that follow, added to the mantissa, at most one more than a plain value takes:
// their count.
int addDigits(std::string_view& text, std::uint64_t& mantissa, int digitsBefore) {
    int count = 0;
    for (; !text.empty() && isDigit(text.front()) && digitsBefore + count <= MostPlainDigits; ++count) {
        mantissa = mantissa * 10 + std::uint64_t(text.front() - '0');
        text.remove_prefix(1);
    }
    return count;
}

// The value of a text as the logger writes it, "-12,3456", without the general reading's copy:
// an integer of at most 15 digits over an exact power of ten is one correctly rounded division,
// the double the general reading gives. Nullopt for any other text (an exponent, more digits).
std::optional<double> plainValue(std::string_view text, ValueFormat& written) {
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    std::uint64_t mantissa = 0;
    written = {};
    int digits = addDigits(text, mantissa, 0);
    if (text.starts_with(',') || text.starts_with('.')) {
        written.separator = text.front();
        text.remove_prefix(1);
        written.decimals = addDigits(text, mantissa, digits);
        digits += written.decimals;
    }
    if (!text.empty() || digits == 0 || digits > MostPlainDigits)
        return std::nullopt;
    const double value = double(mantissa) / powersOfTen[written.decimals];
    return negative ? -value : value;
}

// The exponent of a number read whole, past the largest a double needs held at it.
int exponentOf(std::string_view digits) {
    constexpr int Largest = 400;
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+'))
        digits.remove_prefix(1);
    int power = 0;
    for (const char c : digits)
        power = std::min(power * 10 + (c - '0'), Largest);
    return negative ? -power : power;
}

// How a number read whole was written: its separator, and the decimals written out without its
// exponent (1.5e-3 has four, 1e5 none).
ValueFormat writtenForm(std::string_view text) {
    ValueFormat written;
    const std::size_t point = text.find_first_of(",.");
    const std::size_t exponent = std::min(text.find_first_of("eE"), text.size());
    if (point != std::string_view::npos) {
        written.separator = text[point];
        written.decimals = int(exponent - point - 1);
    }
    if (exponent < text.size())
        written.decimals = std::max(0, written.decimals - exponentOf(text.substr(exponent + 1)));
    return written;
}

} // namespace

bool readLogValue(std::string_view text, float& value, ValueFormat& written) {
    std::optional<double> number = plainValue(text, written);
    if (!number) {
        number = log_format::decimalNumber(text);
        if (!number)
            return false;
        written = writtenForm(text);
    }
    value = heldValue(*number);
    return true;
}

} // namespace kestrova::plot
