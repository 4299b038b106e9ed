/*
 * These tests pin down how text and numbers turn into each other: lenient reading, strict
 * conversion to 16-bit, single and double values, and writing in general, fixed-decimal and
 * seconds form. The cases sit in tables whose rows carry a short label, often naming the mistake
 * the row would catch, and a loop traces that label and runs one conversion per row. An expected
 * result is either a value or a failure number, and two small helpers turn a thrown Failure into
 * something comparable. Tests on the parameterised fixture run under a point and a comma as
 * decimal separator, with tables written with a point and translated by the fixture where the
 * locale matters.
 */
#include "platform/failure.h"
#include "platform/number_text.h"
#include "support/printing.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace kestrova;

namespace {

using kestrova::testing::PrintTo;

// Expected outcome of a conversion: a value, or the number of the failure it throws.
template <typename Value> struct Outcome {
    // Left empty in rows that expect a failure, so read it only when failure is 0.
    std::optional<Value> value;
    // 0 means that the call must return normally.
    int failure = 0;
};

// The value's type is deduced from the argument, so the literal has to match the row's field:
// ok(42.0) fits an Outcome<double>, ok(2) an Outcome<int> and ok(0.1f) an Outcome<float>. An
// ok(42) in a double table would not compile.
template <typename Value> Outcome<Value> ok(Value value) {
    return {value, 0};
}
// Expected where the text is a number but lies outside the target's range, and where a value to be
// written is infinite or not a number.
constexpr int Overflow = 6;
// Expected from the strict conversions when the text as a whole is not a number, as with "12abc"
// or empty text.
constexpr int TypeMismatch = 13;
// Expected from formatReading when its format text does not have the accepted shape.
constexpr int InvalidPropertyValue = 380;

// Makes the call once and accepts either the expected value or a Failure with the expected number.
// Values are compared with ==, without a tolerance, so a float or double must match to the last
// bit, except that 0.0 and -0.0 count as equal. An exception of another type is not caught here
// and goes on to GoogleTest.
template <typename Value, typename Call> void expectOutcome(const Outcome<Value>& expected, Call&& call) {
    try {
        const Value actual = call();
        // This check comes before the value is used, because a failure row holds no value and
        // dereferencing an empty optional is undefined.
        if (expected.failure != 0)
            ADD_FAILURE() << "expected failure " << expected.failure << ", got " << actual;
        else
            EXPECT_EQ(actual, *expected.value);
    } catch (const Failure& failure) {
        // A row that expects a value has failure 0, so an unexpected Failure with a nonzero number
        // is reported here too, along with its description.
        EXPECT_EQ(failure.number(), expected.failure) << failure.description().toStdString();
    }
}

// For checks where only the failure counts: the call's result is dropped. A call that returns
// normally yields 0, which differs from the three failure constants, so a missing failure shows up
// as a mismatch.
int failureNumberOf(auto&& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

// The text is given exactly as written, with no translation of the separator, because readLenient
// takes no regional format.
struct LenientRow {
    const char* fault;
    const char16_t* text;
    Outcome<double> expected;
};

// Blanks, tabs and line feeds are skipped even inside a number, so "4 2" reads as 42. Reading
// stops at the first character that cannot continue the number: "2,5" gives 2 and "7e+" gives 7,
// since the exponent has no digits. Text with no number at the start gives 0 instead of a failure.
// The failures in this table are overflows; a value too small for a double, such as 1e-400,
// becomes 0.
TEST(NumberTextLenient, ReadsTheStartOfTheTextLikeTheClassicVal) {
    // Hex and octal numbers are read as signed bit patterns, and the width follows from the value,
    // not from the count of digits. Up to 65535 the pattern is 16-bit: &H8000 is 32768 - 65536 =
    // -32768, and &H0000FFFF is still -1. Above that it is 32-bit: &H10000 stays 65536, while
    // &HFFFFFFFF is -1. A larger value overflows.
    const LenientRow rows[] = {
        {"blank inside the number not skipped", u"4 2", ok(42.0)},
        {"tabs and line feeds not skipped", u"\t1\n2 ", ok(12.0)},
        {"leading sign lost", u"-5", ok(-5.0)},
        {"plus sign rejected", u"+5", ok(5.0)},
        {"second point read as part of the number", u"1.5.3", ok(1.5)},
        {"comma taken as a decimal separator", u"2,5", ok(2.0)},
        {"fraction without integer digits", u".5", ok(0.5)},
        {"trailing garbage not ignored", u"12abc", ok(12.0)},
        {"E exponent", u"1e3", ok(1000.0)},
        {"E exponent with plus sign", u"1E+3", ok(1000.0)},
        {"D exponent", u"1d3", ok(1000.0)},
        {"D exponent with minus sign", u"1D-3", ok(0.001)},
        {"exponent on a fraction", u"2.5e-1", ok(0.25)},
        {"bare exponent letter swallows the number", u"7e", ok(7.0)},
        {"exponent sign without digits", u"7e+", ok(7.0)},
        {"hex", u"&HFF", ok(255.0)},
        {"lower-case hex", u"&hff", ok(255.0)},
        {"16-bit hex not taken as a pattern", u"&HFFFF", ok(-1.0)},
        {"16-bit hex sign bit", u"&H8000", ok(-32768.0)},
        {"largest positive 16-bit hex", u"&H7FFF", ok(32767.0)},
        {"hex past 16 bits kept 16-bit", u"&H10000", ok(65536.0)},
        {"32-bit hex not taken as a pattern", u"&HFFFFFFFF", ok(-1.0)},
        {"leading zeros widen the hex number", u"&H0000FFFF", ok(-1.0)},
        {"octal", u"&O17", ok(15.0)},
        {"16-bit octal pattern", u"&o177777", ok(-1.0)},
        {"hex with no digits", u"&H", ok(0.0)},
        {"hex stops at a non-hex digit", u"&H1G", ok(1.0)},
        {"octal stops at 8", u"&O8", ok(0.0)},
        {"garbage", u"abc", ok(0.0)},
        {"empty text", u"", ok(0.0)},
        {"sign alone", u"-", ok(0.0)},
        {"point alone", u".", ok(0.0)},
        {"largest powers of ten refused", u"1e308", ok(1e308)},
        {"underflow not read as zero", u"1e-400", ok(0.0)},
        {"beyond the double range", u"1e400", {std::nullopt, Overflow}},
        {"negative beyond the double range", u"-1e400", {std::nullopt, Overflow}},
        {"huge exponent wraps around", u"1e99999999999999999999", {std::nullopt, Overflow}},
        {"hex wider than 32 bits", u"&H100000000", {std::nullopt, Overflow}},
    };
    for (const LenientRow& row : rows) {
        // The trace lasts until the end of the loop body, so a failure message carries the label
        // of its own row.
        SCOPED_TRACE(row.fault);
        expectOutcome(row.expected, [&] { return numbers::readLenient(row.text); });
    }
}

// One locale for the fixture. GoogleTest prints the name as the end of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct Regional {
    const char* name;
    RegionalFormat format;
};

class NumberTextInLocale : public ::testing::TestWithParam<Regional> {
protected:
    const RegionalFormat& format() const { return GetParam().format; }
    // A text written with "." as the decimal separator, put into the locale under test.
    QString local(const char16_t* text) const {
        // Replaces every point, not just the first, so "1.2.3" becomes "1,2,3" under a comma and
        // still tests a second separator. A table text must therefore not hold a point that is
        // meant to stay one.
        return QString::fromUtf16(text).replace(u'.', format().decimalSeparator);
    }
};

// Every TEST_P of the fixture runs twice, once for each separator, and ends in /Point or /Comma.
INSTANTIATE_TEST_SUITE_P(BothSeparators, NumberTextInLocale,
                         ::testing::Values(Regional{"Point", {u'.'}}, Regional{"Comma", {u','}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected text is written with a point and goes through local() before it is compared.
struct GeneralRow {
    const char* fault;
    double value;
    const char16_t* expected;
};

// The value is rounded to fifteen significant digits first, and the rounded result decides the
// form. So 999999999999999.0 stays plain, while 999999999999999.9 rounds up to 1E+15 and switches.
// At the small end 0.0001 is plain and 0.00001 becomes 1E-05. Exponents have a sign and at least
// two digits, and negative zero loses its sign.
TEST_P(NumberTextInLocale, GeneralFormatKeepsFifteenDigitsAndSwitchesToExponentForm) {
    const GeneralRow rows[] = {
        {"whole number shown with a fraction", 1000.0, u"1000"},
        {"separator not the locale's", 2.5, u"2.5"},
        {"binary noise shown", 0.1 + 0.2, u"0.3"},
        {"repeating fraction not cut at 15 digits", 1.0 / 3.0, u"0.333333333333333"},
        {"fifteen digits switched to exponent form", 123456789012345.0, u"123456789012345"},
        {"sixteen digits not rounded to fifteen", 1234567890123456.0, u"1.23456789012346E+15"},
        {"1E+15 shown plain", 1e15, u"1E+15"},
        {"rounding to 1E+15 not switching", 999999999999999.9, u"1E+15"},
        {"switch to exponent form below 1E+15", 999999999999999.0, u"999999999999999"},
        {"large exponent form", 1e20, u"1E+20"},
        {"three-digit exponent", 1e300, u"1E+300"},
        {"1E-04 switched too early", 0.0001, u"0.0001"},
        {"small fraction", 0.000123, u"0.000123"},
        {"1E-05 shown plain", 1e-5, u"1E-05"},
        {"small mantissa with fraction", 1.5e-7, u"1.5E-07"},
        {"grouping", 12345.678, u"12345.678"},
        {"negative sign lost", -2.5, u"-2.5"},
        {"negative exponent form", -1e20, u"-1E+20"},
        {"negative small exponent form", -1.5e-7, u"-1.5E-07"},
        {"zero shown in exponent form", 0.0, u"0"},
        {"negative zero shown as -0", -0.0, u"0"},
    };
    for (const GeneralRow& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(numbers::generalFormat(row.value, format()), local(row.expected));
    }
}

// A single needs its own function: 0.1f widened to a double would show as 0.100000001490116 with
// fifteen digits. With seven digits 1234567 is still plain, but 12345678 has eight and is rounded
// to 1.234568E+07.
TEST_P(NumberTextInLocale, GeneralFormatOfASingleKeepsSevenDigits) {
    const struct {
        const char* fault;
        float value;
        const char16_t* expected;
    } rows[] = {
        {"whole position shown with a fraction", 1440.0f, u"1440"},
        {"negative position loses its sign", -300.0f, u"-300"},
        {"fraction lost", 1234.5f, u"1234.5"},
        {"float noise shown as double digits", 0.1f, u"0.1"},
        {"seven digits switched early", 1234567.0f, u"1234567"},
        {"eight digits shown plain", 12345678.0f, u"1.234568E+07"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(numbers::generalFormatSingle(row.value, format()), local(row.expected));
    }
}

// Only the shown text is put into the locale. The typed text keeps its point under both
// separators, because lenient reading knows no other.
TEST_P(NumberTextInLocale, ParameterFieldReadingTurnsBackIntoTheLocalesGeneralFormat) {
    const struct {
        const char* fault;
        const char16_t* typed;
        const char16_t* shown;
    } rows[] = {
        {"exponent not expanded", u"1e3", u"1000"},
        {"trailing letters kept", u"12abc", u"12"},
        {"blank inside kept", u"4 2", u"42"},
        {"negative number", u"-5", u"-5"},
        {"garbage not read as zero", u"abc", u"0"},
        {"deleted text not read as zero", u"", u"0"},
        {"small number not in exponent form", u"1e-5", u"1E-05"},
        {"fraction lost", u"2.5", u"2.5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(numbers::generalFormat(numbers::readLenient(row.typed), format()), local(row.shown));
    }
}

// Showing and reading again is not a stable round trip under a comma. "2.5" reads as 2.5 and is
// shown as "2,5"; the second reading stops at the comma, gives 2, and the fraction is gone.
TEST(NumberTextLenient, CommaLocaleTurnsAFractionIntoItsWholePartOnTheSecondPass) {
    const RegionalFormat comma{u','};
    const QString first = numbers::generalFormat(numbers::readLenient(u"2.5"), comma);
    EXPECT_EQ(first, u"2,5");
    EXPECT_EQ(numbers::generalFormat(numbers::readLenient(first), comma), u"2");
}

struct StrictRow {
    const char* fault;
    const char16_t* text; // "." stands for the locale's separator
    // An int although the target has 16 bits, so that rows can use plain literals such as ok(2).
    Outcome<int> expected;
};

// Rounding comes before the range check, and halves go to the even neighbour: 0.5 gives 0, 1.5 and
// 2.5 both give 2. So 32767.5 becomes 32768 and overflows, while -32768.5 becomes -32768 and still
// fits; -32768.6 becomes -32769 and does not.
TEST_P(NumberTextInLocale, ToInt16RoundsHalvesToEvenAndGuardsTheRange) {
    // Blanks around the number are accepted, but in contrast to lenient reading a blank inside it,
    // trailing letters or a bare exponent letter make the whole text a type mismatch. Text that is
    // a number but too large, such as "40000" or "&H10000", is an overflow instead.
    const StrictRow rows[] = {
        {"half rounded away from zero", u"0.5", ok(0)},
        {"half rounded down", u"1.5", ok(2)},
        {"half 2.5 rounded up", u"2.5", ok(2)},
        {"half 3.5 rounded down", u"3.5", ok(4)},
        {"negative half rounded away from zero", u"-0.5", ok(0)},
        {"negative half -1.5 rounded toward zero", u"-1.5", ok(-2)},
        {"negative half -2.5 rounded away from zero", u"-2.5", ok(-2)},
        {"fraction truncated", u"2.6", ok(3)},
        {"frequency cap 10.5", u"10.5", ok(10)},
        {"frequency cap 10.6", u"10.6", ok(11)},
        {"top of the range rejected", u"32767.4", ok(32767)},
        {"half above the top accepted", u"32767.5", {std::nullopt, Overflow}},
        {"bottom half rejected", u"-32768.5", ok(-32768)},
        {"below the bottom accepted", u"-32768.6", {std::nullopt, Overflow}},
        {"pasted 40000 accepted", u"40000", {std::nullopt, Overflow}},
        {"beyond the double range", u"1e400", {std::nullopt, Overflow}},
        {"surrounding blanks rejected", u"  7\t", ok(7)},
        {"plus sign rejected", u"+7", ok(7)},
        {"exponent rejected", u"1e3", ok(1000)},
        {"D exponent on a fraction rejected", u"1.5D1", ok(15)},
        {"fraction without integer digits", u".5", ok(0)},
        {"hex pattern", u"&HFFFF", ok(-1)},
        {"hex past 16 bits accepted", u"&H10000", {std::nullopt, Overflow}},
        {"octal", u"&O10", ok(8)},
        {"letters accepted", u"abc", {std::nullopt, TypeMismatch}},
        {"empty text accepted", u"", {std::nullopt, TypeMismatch}},
        {"blanks only accepted", u"   ", {std::nullopt, TypeMismatch}},
        {"trailing garbage accepted", u"12abc", {std::nullopt, TypeMismatch}},
        {"bare exponent letter accepted", u"1e", {std::nullopt, TypeMismatch}},
        {"hex without digits accepted", u"&H", {std::nullopt, TypeMismatch}},
        {"blank inside accepted", u"4 2", {std::nullopt, TypeMismatch}},
        {"separator alone accepted", u".", {std::nullopt, TypeMismatch}},
        {"second separator accepted", u"1.2.3", {std::nullopt, TypeMismatch}},
    };
    for (const StrictRow& row : rows) {
        SCOPED_TRACE(row.fault);
        // The braces forbid narrowing, so this line stops compiling if toInt16 ever returns a type
        // wider than int.
        expectOutcome(row.expected, [&] { return int{numbers::toInt16(local(row.text), format())}; });
    }
}

// Strict reading refuses the foreign separator outright, where lenient reading would stop at it
// and return the whole part. The last two checks use whole numbers, which hold no separator and so
// read the same under either format.
TEST(NumberTextStrict, TheOtherLocalesSeparatorIsNotANumber) {
    const RegionalFormat point{u'.'};
    const RegionalFormat comma{u','};
    EXPECT_EQ(failureNumberOf([&] { numbers::toInt16(u"2,5", point); }), TypeMismatch);
    EXPECT_EQ(failureNumberOf([&] { numbers::toInt16(u"2.5", comma); }), TypeMismatch);
    EXPECT_EQ(failureNumberOf([&] { numbers::toSingle(u"1234,5", point); }), TypeMismatch);
    EXPECT_EQ(failureNumberOf([&] { numbers::toDouble(u"1.5", comma); }), TypeMismatch);
    // Whole-number positions written under either locale read under the other.
    EXPECT_EQ(numbers::toSingle(u"-1440", comma), -1440.0f);
    EXPECT_EQ(numbers::toSingle(u"1440", point), 1440.0f);
}

// The limits are those of a float: 3.4e38 still fits, 1e39 overflows, and 1e-50 is too small and
// quietly becomes 0.
TEST_P(NumberTextInLocale, ToSingleRoundsOnceAndGuardsTheFloatRange) {
    const struct {
        const char* fault;
        const char16_t* text;
        Outcome<float> expected;
    } rows[] = {
        {"whole position rejected", u"2112", ok(2112.0f)},
        {"negative position rejected", u"-15", ok(-15.0f)},
        {"local fraction rejected", u"1234.5", ok(1234.5f)},
        {"rounded twice through a double", u"0.1", ok(0.1f)},
        {"near the top of the float range", u"3.4e38", ok(3.4e38f)},
        {"beyond the float range accepted", u"1e39", {std::nullopt, Overflow}},
        {"below the float range not zero", u"1e-50", ok(0.0f)},
        {"not a number accepted", u"abc", {std::nullopt, TypeMismatch}},
        {"empty accepted", u"", {std::nullopt, TypeMismatch}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        expectOutcome(row.expected, [&] { return numbers::toSingle(local(row.text), format()); });
    }
}

// 1e300 has to pass here though it is far beyond a float, which shows that the range check belongs
// to the target type.
TEST_P(NumberTextInLocale, ToDoubleReadsCountsAndGuardsTheDoubleRange) {
    const struct {
        const char* fault;
        const char16_t* text;
        Outcome<double> expected;
    } rows[] = {
        {"whole number rejected", u"60", ok(60.0)},
        {"zero counter rejected", u"0", ok(0.0)},
        {"local fraction rejected", u"0.333", ok(0.333)},
        {"float range applied", u"1e300", ok(1e300)},
        {"beyond the double range", u"1e400", {std::nullopt, Overflow}},
        {"not a number accepted", u"x", {std::nullopt, TypeMismatch}},
        {"empty accepted", u"", {std::nullopt, TypeMismatch}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        expectOutcome(row.expected, [&] { return numbers::toDouble(local(row.text), format()); });
    }
}

// The zeros after the point in the format set the number of decimals, and the separator is written
// even when there are none, so 1.7 gives "2.". Halves go away from zero, unlike in toInt16, and
// the stored binary value counts: 0.125 is an exact half and gives 0.13, while 0.155 is stored
// slightly below and gives 0.15. A value below zero keeps its minus sign even when it rounds to
// "-0.00"; negative zero has none.
TEST_P(NumberTextInLocale, FormatReadingGivesExactlyTheChosenDecimals) {
    const struct {
        const char* fault;
        double value;
        // The format is written with a point under both separators and is passed on untranslated;
        // only the expected text is put into the locale.
        const char16_t* readingFormat;
        const char16_t* expected;
    } rows[] = {
        {"no decimals drops the separator", 1.7, u"###0.", u"2."},
        {"no decimals loses the zero integer digit", 0.4, u"###0.", u"0."},
        {"negative with no decimals", -1.7, u"###0.", u"-2."},
        {"exact half not away from zero", 2.5, u"###0.", u"3."},
        {"negative exact half not away from zero", -2.5, u"###0.", u"-3."},
        {"exact half at one decimal rounded to even", 0.25f, u"###0.0", u"0.3"},
        {"exact binary half at two decimals", 0.125, u"###0.00", u"0.13"},
        {"rounds the shortest text instead of the value", 0.155, u"###0.00", u"0.15"},
        {"negative reading padded", double(-0.5f), u"###0.000", u"-0.500"},
        {"sign of a tiny negative reading lost", -0.0001, u"###0.00", u"-0.00"},
        {"negative zero signed", -0.0, u"###0.00", u"0.00"},
        {"carry into the integer part", 9.99, u"###0.0", u"10.0"},
        {"carry adds an integer digit", 999.9996, u"###0.000", u"1000.000"},
        {"grouping", 12345.6789, u"###0.00", u"12345.68"},
        {"nine decimals cut short", 1.2345678, u"###0.000000000", u"1.234567800"},
        {"nine decimals of a negative float", double(-1.5f), u"###0.000000000", u"-1.500000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(numbers::formatReading(row.value, row.readingFormat, format()), local(row.expected));
    }
}

// The exact value is rounded, so even a huge value keeps every integer digit it has.
TEST_P(NumberTextInLocale, FormatReadingOfHugeValuesKeepsEveryIntegerDigit) {
    // The first two values are neighbours: just below 2^93 doubles lie 2^40 apart, so 2^93 - 2^40
    // is the last double before 2^93.
    const struct {
        const char* fault;
        double value;
        const char16_t* readingFormat;
        // These are the digits of the stored double. That is why -1e300 is not a one followed by
        // zeros: the nearest double differs from the power of ten after the first sixteen or so
        // digits.
        const char16_t* expected;
    } rows[] = {
        {"the largest value in whole-number arithmetic loses its low digits",
         std::ldexp(1.0, 93) - std::ldexp(1.0, 40), u"###0.0", u"9903520314283041099681366016.0"},
        {"the first value past the border loses its low digits", std::ldexp(1.0, 93), u"###0.000000000",
         u"9903520314283042199192993792.000000000"},
        {"a value of three hundred digits cut short", -1e300, u"###0.",
         u"-1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447"
         u"86404370444383288387817694252323536043057564479218478670698284838720092657580373783023379478809005"
         u"93689532349707999450811190389676408800746527427801424945792587888200568428381156694721963868654594"
         u"00540160."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(numbers::formatReading(row.value, row.readingFormat, format()), local(row.expected));
    }
}

// Before a first start has built the reading format it is empty: the general number format of
// a single then shows the reading.
TEST_P(NumberTextInLocale, FormatReadingWithAnEmptyFormatIsTheGeneralFormatOfASingle) {
    // Seven significant digits apply here as in generalFormatSingle, so 1.5e7, a whole number of
    // eight digits, already appears as 1.5E+07.
    const struct {
        const char* fault;
        float value;
        const char16_t* expected;
    } rows[] = {
        {"a reading", 1.25f, u"1.25"},
        {"the float's own digits, not the double's", 0.1f, u"0.1"},
        {"seven significant digits", -2.718281828f, u"-2.718282"},
        {"a whole number", 3.0f, u"3"},
        {"exponent form from 1E+07", 1.5e7f, u"1.5E+07"},
        {"exponent form below 1E-04", 0.00005f, u"5E-05"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(numbers::formatReading(row.value, u"", format()), local(row.expected));
    }
}

// The accepted shape is "###0." followed by zero to nine zeros. The rows break it one way each: no
// point, no leading "###", ten decimals, a "#" among the decimals, a comma for the point, and a
// trailing blank. Empty text is not among them, as it selects the general format.
TEST(NumberTextReading, MalformedFormatIsAnInvalidPropertyValue) {
    const RegionalFormat point{u'.'};
    for (const char16_t* readingFormat :
         {u"###0", u"0.00", u"###0.0000000000", u"###0.00#", u"###0,00", u"###0.00 "}) {
        SCOPED_TRACE(QString::fromUtf16(readingFormat).toStdString());
        EXPECT_EQ(failureNumberOf([&] { numbers::formatReading(1.0, readingFormat, point); }),
                  InvalidPropertyValue);
    }
}

// Infinity and NaN have no digits to write, so the formatters raise a failure instead of returning
// text such as "inf".
TEST(NumberTextReading, NonFiniteValuesAreAnOverflow) {
    const RegionalFormat point{u'.'};
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(failureNumberOf([&] { numbers::formatReading(nan, u"###0.00", point); }), Overflow);
    EXPECT_EQ(failureNumberOf([&] { numbers::formatReading(-infinity, u"###0.", point); }), Overflow);
    EXPECT_EQ(failureNumberOf([&] { numbers::generalFormat(infinity, point); }), Overflow);
}

// Trailing zeros of the fraction are dropped, and the separator goes with them when nothing is
// left: 1100 gives "1.1" and 1000 gives "1". Exponent form is never expected, unlike in
// generalFormat: 1 gives "0.001", and 10^18 milliseconds give 10^15 seconds written out in full,
// where generalFormat would show 1E+15.
TEST_P(NumberTextInLocale, FormatSecondsWritesAPlainDecimalNumber) {
    const struct {
        const char* fault;
        // A whole count of milliseconds, so a result has at most three decimals and 999 must stay
        // "0.999" and not round to 1.
        std::int64_t milliseconds;
        const char16_t* expected;
    } rows[] = {
        {"tenth of a second written with zeros", 100, u"0.1"},
        {"interval at frequency 3", 333, u"0.333"},
        {"three intervals at frequency 3 shown as 1", 999, u"0.999"},
        {"four intervals at frequency 3", 1332, u"1.332"},
        {"whole second with trailing zeros", 1000, u"1"},
        {"trailing zero of the fraction", 1100, u"1.1"},
        {"zero shown with a separator", 0, u"0"},
        {"single millisecond in exponent form", 1, u"0.001"},
        {"whole minute written with a fraction", 60000, u"60"},
        {"long run grouped or in exponent form", 123456789012345, u"123456789012.345"},
        {"sixteen-digit seconds in exponent form", 1'000'000'000'000'000'000, u"1000000000000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(numbers::formatSeconds(row.milliseconds, format()), local(row.expected));
    }
}

} // namespace
