// The lenient reading and the general number format on arbitrary text, under both decimal
// separators, and the parameter fields' normalisation as a whole.
//
// What must hold, where N(s) = generalFormat(readLenient(s)):
// - nothing but an overflow (6) is ever thrown, and every value read is finite;
// - "." separator: N(N(s)) == N(s). The one exception is a value that rounds to 15 digits
//   above the largest double (1.79769313486232E+308): its text reads back as an overflow;
// - "," separator: the lenient reading stops at the comma, so N(s) may lose its fraction once,
//   but N(N(N(s))) == N(N(s)), and N(N(s)) holds no comma;
// - under either separator the locale-aware reading of N(s) gives N(s) back, as the cap and
//   the start of a measurement read the fields' texts that way;
// - the fields' normalisation (N, delete every "-", "0" becomes "1", then the cap at 10 or 9)
//   reaches a text that it leaves alone by its third run, and that text holds no "-".
//
// The input's bytes are also taken as numbers: a float and a double (readings), a digit count
// and a count of milliseconds. formatReading and formatSeconds must give what a slow reference
// of schoolbook arithmetic on digit strings gives.
#include "platform/failure.h"
#include "platform/number_text.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using kestrova::Failure;
using kestrova::RegionalFormat;
namespace numbers = kestrova::numbers;

namespace {

void require(bool condition, const char* what, const QString& text) {
    if (condition)
        return;
    std::fprintf(stderr, "violated: %s\ntext: %s\n", what, text.toUtf8().constData());
    std::abort();
}

// Runs a conversion; nothing but an overflow may escape it.
template <typename Step> std::optional<QString> guarded(Step step, const QString& input) {
    try {
        return step();
    } catch (const Failure& failure) {
        require(failure.number() == 6, "only an overflow (6) is thrown", input);
        return std::nullopt;
    }
}

std::optional<QString> normal(const QString& text, const RegionalFormat& format) {
    return guarded(
        [&] {
            const double value = numbers::readLenient(text);
            require(std::isfinite(value), "the lenient reading is finite", text);
            return numbers::generalFormat(value, format);
        },
        text);
}

// One run of a change handler on the field's text; nullopt when it fails and stops.
std::optional<QString> fieldRun(const QString& text, const RegionalFormat& format, int cap) {
    std::optional<QString> result = normal(text, format);
    if (!result)
        return std::nullopt;
    result->remove(u'-');
    if (*result == u"0")
        *result = QStringLiteral("1");
    if (cap == 0)
        return result;
    const QString written = *result;
    return guarded([&] { return numbers::toInt16(written, format) > cap ? QString::number(cap) : written; },
                   written);
}

bool overflowsOnceRounded(const QString& text) {
    return text.startsWith(u"1.79769313486232E+308") || text.startsWith(u"-1.79769313486232E+308") ||
           text.startsWith(u"1,79769313486232E+308") || text.startsWith(u"-1,79769313486232E+308");
}

void checkGeneralFormat(const QString& input, const RegionalFormat& format) {
    const std::optional<QString> once = normal(input, format);
    if (!once)
        return;

    // The locale-aware reading takes the program's own text back unchanged.
    const std::optional<QString> strict =
        guarded([&] { return numbers::generalFormat(numbers::toDouble(*once, format), format); }, *once);
    require(strict ? *strict == *once : overflowsOnceRounded(*once),
            "the locale-aware reading gives the general format back", input);

    const std::optional<QString> twice = normal(*once, format);
    if (!twice) {
        require(overflowsOnceRounded(*once), "only the rounded largest double overflows", input);
        return;
    }
    if (format.decimalSeparator == u'.') {
        require(*twice == *once, "\".\": N(N(s)) == N(s)", input);
        return;
    }
    require(!twice->contains(u','), "\",\": N(N(s)) holds no comma", input);
    const std::optional<QString> thrice = normal(*twice, format);
    require(thrice && *thrice == *twice, "\",\": N(N(N(s))) == N(N(s))", input);
}

void checkFieldFixpoint(const QString& input, const RegionalFormat& format, int cap) {
    constexpr int MaxRuns = 3;
    QString text = input;
    for (int run = 1; run <= MaxRuns; ++run) {
        const std::optional<QString> next = fieldRun(text, format, cap);
        if (!next || *next == text) {
            require(run == 1 || !text.contains(u'-'), "a normalised field holds no \"-\"", input);
            return;
        }
        text = *next;
    }
    require(false, "the field's normalisation settles by its third run", input);
}

// The exact decimal expansion of a finite magnitude m * 2^e: integer and fraction digits.
struct Expansion {
    std::string integer;
    std::string fraction;
};

// A whole number in base 10^9, lowest limb first.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint64_t LimbBase = 1'000'000'000;

void multiply(Limbs& number, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : number) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % LimbBase);
        carry = product / LimbBase;
    }
    for (; carry != 0; carry /= LimbBase)
        number.push_back(static_cast<std::uint32_t>(carry % LimbBase));
}

// number * base^count, in steps of base^step that stay below 2^32.
void multiplyByPower(Limbs& number, std::uint32_t base, int count, int step) {
    std::uint32_t stepFactor = 1;
    for (int i = 0; i < step; ++i)
        stepFactor *= base;
    for (; count >= step; count -= step)
        multiply(number, stepFactor);
    for (; count > 0; --count)
        multiply(number, base);
}

std::string decimalDigits(Limbs number) {
    while (number.size() > 1 && number.back() == 0)
        number.pop_back();
    std::string digits = std::to_string(number.back());
    for (std::size_t i = number.size() - 1; i-- > 0;) {
        const std::string limb = std::to_string(number[i]);
        digits += std::string(9 - limb.size(), '0') + limb;
    }
    return digits;
}

Expansion expansionOf(double magnitude) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    Limbs number{static_cast<std::uint32_t>(mantissa % LimbBase),
                 static_cast<std::uint32_t>(mantissa / LimbBase)};
    if (exponent >= 0) {
        multiplyByPower(number, 2, exponent, 31);
        return {decimalDigits(number), ""};
    }
    // m / 2^k = m * 5^k / 10^k.
    const auto places = static_cast<std::size_t>(-exponent);
    multiplyByPower(number, 5, -exponent, 13);
    std::string digits = decimalDigits(number);
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    return {digits.substr(0, digits.size() - places), digits.substr(digits.size() - places)};
}

// Adds one in the last place of a digit string.
std::string plusOne(std::string digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

std::string withoutLeadingZeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

QString referenceReading(double value, int decimals, QChar separator) {
    const Expansion exact = expansionOf(std::fabs(value));
    std::string fraction = exact.fraction + std::string(static_cast<std::size_t>(decimals) + 1, '0');
    std::string kept = exact.integer + fraction.substr(0, static_cast<std::size_t>(decimals));
    // Half or more of the last place goes up, so an exact half goes away from zero.
    if (fraction[static_cast<std::size_t>(decimals)] >= '5')
        kept = plusOne(kept);
    kept = withoutLeadingZeros(kept.substr(0, kept.size() - static_cast<std::size_t>(decimals))) +
           kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    const std::size_t integerCount = kept.size() - static_cast<std::size_t>(decimals);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += QString::fromStdString(kept.substr(0, integerCount)) + separator +
            QString::fromStdString(kept.substr(integerCount));
    return text;
}

QString plainDecimal(bool negative, const std::string& integer, std::string fraction, QChar separator) {
    fraction.erase(fraction.find_last_not_of('0') + 1);
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::fromStdString(integer);
    if (!fraction.empty())
        text += separator + QString::fromStdString(fraction);
    return text;
}

QString referenceSeconds(std::int64_t milliseconds, QChar separator) {
    const bool negative = milliseconds < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(milliseconds) : static_cast<std::uint64_t>(milliseconds);
    // Below 10^15 milliseconds the quotient has at most 15 significant digits: it is exact.
    if (magnitude < 1'000'000'000'000'000ULL) {
        std::string thousandths = std::to_string(magnitude % 1000);
        thousandths.insert(0, 3 - thousandths.size(), '0');
        return plainDecimal(negative, std::to_string(magnitude / 1000), thousandths, separator);
    }
    // Beyond, the double quotient rounded to 15 significant digits, a tie to the even digit.
    const Expansion exact = expansionOf(std::fabs(static_cast<double>(milliseconds) / 1000.0));
    const std::string all = exact.integer + exact.fraction;
    std::string kept = all.substr(0, 15);
    const std::string rest = all.substr(15);
    const std::size_t restFirst = rest.empty() ? 0 : static_cast<std::size_t>(rest[0] - '0');
    const bool restBeyondFirst = rest.size() > 1 && rest.find_first_not_of('0', 1) != std::string::npos;
    if (restFirst > 5 || (restFirst == 5 && (restBeyondFirst || (kept.back() - '0') % 2 != 0)))
        kept = plusOne(kept);
    const std::size_t integerCount = exact.integer.size() + (kept.size() > 15 ? 1 : 0);
    kept.resize(std::max(kept.size(), integerCount), '0');
    return plainDecimal(negative, kept.substr(0, integerCount), kept.substr(integerCount), separator);
}

void checkReadingText(double value, int decimals, const RegionalFormat& format) {
    if (!std::isfinite(value))
        return;
    const QString readingFormat = QStringLiteral("###0.") + QString(decimals, u'0');
    const QString text = numbers::formatReading(value, readingFormat, format);
    const QString expected = referenceReading(value, decimals, format.decimalSeparator);
    if (text != expected)
        std::fprintf(stderr, "value %.17g, %d decimals: %s, reference %s\n", value, decimals,
                     text.toUtf8().constData(), expected.toUtf8().constData());
    require(text == expected, "formatReading agrees with the reference", text);
}

void checkSecondsText(std::int64_t milliseconds, const RegionalFormat& format) {
    const QString text = numbers::formatSeconds(milliseconds, format);
    const QString expected = referenceSeconds(milliseconds, format.decimalSeparator);
    if (text != expected)
        std::fprintf(stderr, "milliseconds %lld: %s, reference %s\n", static_cast<long long>(milliseconds),
                     text.toUtf8().constData(), expected.toUtf8().constData());
    require(text == expected, "formatSeconds agrees with the reference", text);
}

// The input's first bytes as numbers, zero-padded when it is shorter.
void checkNumberTexts(const std::uint8_t* data, std::size_t size, const RegionalFormat& format) {
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    float single = 0;
    double wide = 0;
    std::int64_t milliseconds = 0;
    std::memcpy(&single, bytes.data(), sizeof single);
    std::memcpy(&wide, bytes.data(), sizeof wide);
    std::memcpy(&milliseconds, bytes.data(), sizeof milliseconds);
    const int decimals = size > 8 ? data[8] % 10 : 2;
    checkReadingText(single, decimals, format);
    checkReadingText(wide, decimals, format);
    checkSecondsText(milliseconds, format);
    // Counts as the program makes them: whole readings' intervals, far below 10^15.
    checkSecondsText(milliseconds % 100'000'000, format);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        const RegionalFormat format{separator};
        checkGeneralFormat(input, format);
        for (const int cap : {0, 10, 9})
            checkFieldFixpoint(input, format, cap);
        checkNumberTexts(data, size, format);
    }
    return 0;
}
