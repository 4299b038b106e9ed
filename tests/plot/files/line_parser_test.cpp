/*
 * Checks parseResultLine() on single lines, each a row of one table with the reading it must give
 * or none. A row also states the separator and the number of decimals found in the value, which
 * the parser returns beside the two numbers. To cover another way of writing a line, add a row;
 * the test itself stays as it is.
 */
#include "line_parser.h"

#include <gtest/gtest.h>
#include <optional>

namespace kestrova::plot {
namespace {

// The separator and decimals are those of the value field alone: "0.5;1,5" expects a comma. Rows
// that leave them out expect 0 for both, as for "+1;+2", which has no fraction.
struct LineCase {
    const char* name;
    // A view with a length, not a C string, so that a row can hold a NUL inside the line.
    std::string_view line;
    std::optional<Reading> reading; // nullopt: not a reading
    char separator = 0;
    // Digits after the separator, shifted by the exponent and not below zero: "2,5E-3" is 0.0025
    // and has 1 + 3 = 4, "1,25e1" is 12.5 and has 2 - 1 = 1, "1e5" has 0.
    int decimals = 0;
};

// Each row names the fault it guards against.
const LineCase lineCases[] = {
    // What Kestrova writes, under either regional separator.
    {"CommaBoth", "1,1;-0,500", Reading{1.1, -0.5}, ',', 3},
    {"PointBoth", "0.333;12.25", Reading{0.333, 12.25}, '.', 2},
    {"WholeSecondsHaveNoSeparator", "60;0,1", Reading{60, 0.1}, ',', 1},
    {"NoDecimalsEndsInSeparator", "2;-3,", Reading{2, -3}, ',', 0},
    {"NineDecimals", "0,1;1,234567891", Reading{0.1, 1.234567891}, ',', 9},
    {"FieldsMayDiffer", "0.5;1,5", Reading{0.5, 1.5}, ',', 1},
    // Numbers written by hand or by a spreadsheet.
    {"BlanksAroundFields", " 3 ;\t4,5 ", Reading{3, 4.5}, ',', 1},
    {"PlusSign", "+1;+2", Reading{1, 2}},
    {"LeadingSeparator", ",5;.25", Reading{0.5, 0.25}, '.', 2},
    // The decimals are those of the number written out: an exponent moves them.
    {"Exponent", "1e3;2,5E-3", Reading{1000, 0.0025}, ',', 4},
    {"NegativeExponentWithoutFraction", "1;1E-5", Reading{1, 1e-5}, 0, 5},
    {"PositiveExponent", "1;1e5", Reading{1, 1e5}, 0, 0},
    {"ExponentWithinTheFraction", "1;1,25e1", Reading{1, 12.5}, ',', 1},
    {"HugeButFinite", "1;1e308", Reading{1, 1e308}},
    {"ManyDigits", "1;123456789012345678901234567890", Reading{1, 1.2345678901234568e29}},
    // Not readings.
    {"Empty", "", std::nullopt},
    {"NoFieldSeparator", "1,5", std::nullopt},
    {"EmptyValue", "1;", std::nullopt},
    {"EmptyTime", ";1", std::nullopt},
    {"ThreeFields", "1;2;3", std::nullopt},
    {"SeparatorAlone", "1;,", std::nullopt},
    {"TwoSeparators", "1;1,2,3", std::nullopt},
    {"GroupedDigits", "1;1 000,5", std::nullopt},
    {"Letters", "abc;def", std::nullopt},
    {"HeaderLine", "Время;Напряжение", std::nullopt},
    {"TooLargeForDouble", "1;1e309", std::nullopt},
    {"TooManyDigitsForLine", "1;1234567890123456789012345678901234567890123456789012345678901234567890",
     std::nullopt},
    {"NanText", "1;NaN", std::nullopt},
    {"NegativeNanText", "1;-nan", std::nullopt},
    {"InfinityText", "1;inf", std::nullopt},
    {"WindowsNanText", "1;1,#QNAN", std::nullopt},
    {"WindowsIndefiniteText", "1;-1.#IND", std::nullopt},
    {"WindowsInfinityText", "1;1.#INF", std::nullopt},
    {"HexFloat", "1;0x1p3", std::nullopt},
    {"ExponentWithoutDigits", "1;2e", std::nullopt},
    {"NulInside", std::string_view("1;2\0", 4), std::nullopt},
};

class LineParser : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineParser, ReadsTheLine) {
    const LineCase& c = GetParam();
    const auto parsed = parseResultLine(c.line);
    // This has to stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(parsed.has_value(), c.reading.has_value());
    // Here both are empty: the line was rightly refused and there is nothing to compare.
    if (!parsed)
        return;
    EXPECT_DOUBLE_EQ(parsed->reading.seconds, c.reading->seconds);
    EXPECT_DOUBLE_EQ(parsed->reading.value, c.reading->value);
    EXPECT_EQ(parsed->valueSeparator, c.separator);
    EXPECT_EQ(parsed->valueDecimals, c.decimals);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Lines, LineParser, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::plot
