#include "number_text.h"

#include "failure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrova::numbers {

namespace {

// A decimal number as written: sign, mantissa digits around the point, exponent.
struct DecimalParts {
    bool negative = false;
    // Views into the scanned text, which outlives them.
    QStringView integerDigits;
    QStringView fractionDigits;
    std::int64_t exponent = 0;
};

// Where a scan stopped and what it found: no value when no digits were there to read, and
// end 0 when the text does not start with that kind of number at all.
template <typename Value> struct Scan {
    std::optional<Value> value;
    qsizetype end = 0;
};

constexpr std::int64_t ExponentCap = 1'000'000'000;
constexpr int DoubleDigits = 15;
constexpr int SingleDigits = 7;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The value of a hexadecimal digit in either case; 16 for any other character.
int digitValue(QChar c) {
    const char16_t upper = c.toUpper().unicode();
    if (isDigit(c))
        return upper - u'0';
    if (upper >= u'A' && upper <= u'F')
        return upper - u'A' + 10;
    return 16;
}

// Takes the digits at pos as target; returns the position after them.
qsizetype scanDigits(QStringView text, qsizetype pos, QStringView& target) {
    const qsizetype begin = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    target = text.sliced(begin, pos - begin);
    return pos;
}

// Digits already checked by scanDigits, as the ASCII text the standard conversions read.
std::string asciiDigits(QStringView digits) {
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(digits.size()));
    for (const QChar c : digits)
        ascii.push_back(static_cast<char>(c.unicode()));
    return ascii;
}

// An exponent is taken only when digits follow its letter and optional sign; a bare "E"
// ends the number before it.
qsizetype scanExponent(QStringView text, qsizetype pos, std::int64_t& exponent) {
    if (pos >= text.size())
        return pos;
    const char16_t letter = text[pos].toUpper().unicode();
    if (letter != u'E' && letter != u'D')
        return pos;
    qsizetype at = pos + 1;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    if (at >= text.size() || !isDigit(text[at]))
        return pos;
    std::int64_t magnitude = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
        magnitude = std::min(ExponentCap, magnitude * 10 + (text[at].unicode() - u'0'));
    exponent = negative ? -magnitude : magnitude;
    return at;
}

Scan<DecimalParts> scanDecimal(QStringView text, qsizetype pos, QChar decimalPoint) {
    DecimalParts parts;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
        parts.negative = text[pos++] == u'-';
    pos = scanDigits(text, pos, parts.integerDigits);
    if (pos < text.size() && text[pos] == decimalPoint)
        pos = scanDigits(text, pos + 1, parts.fractionDigits);
    if (parts.integerDigits.empty() && parts.fractionDigits.empty())
        return {};
    pos = scanExponent(text, pos, parts.exponent);
    return {parts, pos};
}

// "&H" or "&O" and the digits after it, as the classic runtime's 16- or 32-bit pattern.
Scan<std::int32_t> scanRadix(QStringView text, qsizetype pos) {
    if (pos + 1 >= text.size() || text[pos] != u'&')
        return {};
    const char16_t kind = text[pos + 1].toUpper().unicode();
    if (kind != u'H' && kind != u'O')
        return {};
    const int base = kind == u'H' ? 16 : 8;
    pos += 2;
    std::uint64_t value = 0;
    bool tooWide = false;
    bool anyDigit = false;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos]);
        if (digit >= base)
            break;
        anyDigit = true;
        if (!tooWide) {
            value = value * base + digit;
            tooWide = value > 0xFFFFFFFFu;
        }
    }
    if (!anyDigit)
        return {std::nullopt, pos};
    if (tooWide)
        throw Failure::overflow();
    if (value <= 0xFFFFu)
        return {static_cast<std::int16_t>(static_cast<std::uint16_t>(value)), pos};
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(value)), pos};
}

// Exact conversion of the written digits; beyond the type's range is an overflow, below its
// smallest value a zero of the number's sign.
template <typename Real> Real toReal(const DecimalParts& parts) {
    const std::string integerDigits = asciiDigits(parts.integerDigits);
    const std::string fractionDigits = asciiDigits(parts.fractionDigits);
    const std::string written = integerDigits + '.' + fractionDigits + 'e' + std::to_string(parts.exponent);
    Real value{};
    const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
    if (error == std::errc::result_out_of_range) {
        const std::string digits = integerDigits + fractionDigits;
        const auto leading = static_cast<std::int64_t>(digits.find_first_not_of('0'));
        const std::int64_t leadingPower =
            static_cast<std::int64_t>(parts.integerDigits.size()) - leading - 1 + parts.exponent;
        if (leadingPower > 0)
            throw Failure::overflow();
        value = 0;
    } else if (error != std::errc{} || end != written.data() + written.size()) {
        throw Failure::internalError();
    }
    return parts.negative ? -value : value;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The locale-aware reading of a whole text, to Real.
template <typename Real> Real readStrict(QStringView text, const RegionalFormat& format) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const QStringView number = text.sliced(begin, end - begin);
    if (const auto radix = scanRadix(number, 0); radix.end > 0) {
        if (!radix.value || radix.end != number.size())
            throw Failure::typeMismatch();
        return static_cast<Real>(*radix.value);
    }
    const auto decimal = scanDecimal(number, 0, format.decimalSeparator);
    if (!decimal.value || decimal.end != number.size())
        throw Failure::typeMismatch();
    return toReal<Real>(*decimal.value);
}

// Significant digits of a value as to_chars rounds them: sign, digits without trailing zeros,
// and the power of ten of the first digit.
struct SignificantDigits {
    bool negative = false;
    std::string digits;
    int power = 0;
};

template <typename Real> SignificantDigits significantDigits(Real value, int count) {
    if (!std::isfinite(value))
        throw Failure::overflow();
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific, count - 1);
    const std::string_view written(buffer.data(), result.ptr);
    const auto exponentAt = written.find('e');
    SignificantDigits parts;
    parts.negative = value < 0;
    for (const char c : written.substr(0, exponentAt))
        if (c != '.')
            parts.digits.push_back(c);
    const auto lastSignificant = parts.digits.find_last_not_of('0');
    if (lastSignificant == std::string::npos)
        return {false, "0", 0};
    parts.digits.resize(lastSignificant + 1);
    const std::string_view exponentText = written.substr(exponentAt + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), parts.power);
    return parts;
}

QString plainLayout(const SignificantDigits& parts, QChar decimalSeparator) {
    QString text;
    if (parts.negative)
        text += u'-';
    const auto digits = QString::fromLatin1(parts.digits);
    if (parts.power < 0) {
        text += u'0';
        text += decimalSeparator;
        text += QString(-parts.power - 1, u'0');
        text += digits;
        return text;
    }
    const qsizetype integerCount = parts.power + 1;
    text += digits.left(integerCount);
    if (digits.size() < integerCount) {
        text += QString(integerCount - digits.size(), u'0');
    } else if (digits.size() > integerCount) {
        text += decimalSeparator;
        text += digits.mid(integerCount);
    }
    return text;
}

QString exponentLayout(const SignificantDigits& parts, QChar decimalSeparator) {
    QString text;
    if (parts.negative)
        text += u'-';
    text += QChar(parts.digits.front());
    if (parts.digits.size() > 1) {
        text += decimalSeparator;
        text += QString::fromLatin1(parts.digits.substr(1));
    }
    text += parts.power < 0 ? u"E-" : u"E+";
    text += QStringLiteral("%1").arg(std::abs(parts.power), 2, 10, QChar(u'0'));
    return text;
}

// 10^count for a digit count of the general format: 1e15 or 1e7, both exact in a double.
double powerOfTen(int count) {
    double power = 1;
    for (int i = 0; i < count; ++i)
        power *= 10;
    return power;
}

template <typename Real> QString generalLayout(Real value, int count, QChar decimalSeparator) {
    // A whole number of fewer digits than the count prints as it is (negative zero as "0").
    if (value == std::trunc(value) && std::fabs(value) < powerOfTen(count))
        return QString::number(static_cast<qint64>(value));
    const SignificantDigits parts = significantDigits(value, count);
    if (parts.power >= count || parts.power < -4)
        return exponentLayout(parts, decimalSeparator);
    return plainLayout(parts, decimalSeparator);
}

// The number of zeros after "###0.", when the text is such a format.
int readingDecimals(QStringView readingFormat) {
    constexpr QStringView prefix = u"###0.";
    if (!readingFormat.startsWith(prefix))
        throw Failure::invalidPropertyValue();
    const QStringView zeros = readingFormat.sliced(prefix.size());
    if (zeros.size() > 9 || zeros.count(u'0') != zeros.size())
        throw Failure::invalidPropertyValue();
    return static_cast<int>(zeros.size());
}

// Adds one unit in the last place of a digit string; a carry out of the top adds a digit.
void incrementDigits(std::string& digits) {
    for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
        if (*at != '9') {
            ++*at;
            return;
        }
        *at = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

double readLenient(QStringView text) {
    QString packed;
    packed.reserve(text.size());
    for (const QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            packed += c;
    if (const auto radix = scanRadix(packed, 0); radix.end > 0)
        return radix.value.value_or(0);
    const auto decimal = scanDecimal(packed, 0, u'.');
    return decimal.value ? toReal<double>(*decimal.value) : 0.0;
}

QString generalFormat(double value, const RegionalFormat& format) {
    return generalLayout(value, DoubleDigits, format.decimalSeparator);
}

QString generalFormatSingle(float value, const RegionalFormat& format) {
    return generalLayout(value, SingleDigits, format.decimalSeparator);
}

std::int16_t toInt16(QStringView text, const RegionalFormat& format) {
    const double value = readStrict<double>(text, format);
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (!(whole >= std::numeric_limits<std::int16_t>::min() &&
          whole <= std::numeric_limits<std::int16_t>::max()))
        throw Failure::overflow();
    return static_cast<std::int16_t>(whole);
}

float toSingle(QStringView text, const RegionalFormat& format) {
    return readStrict<float>(text, format);
}

double toDouble(QStringView text, const RegionalFormat& format) {
    return readStrict<double>(text, format);
}

QString formatReading(double value, QStringView readingFormat, const RegionalFormat& format) {
    if (readingFormat.isEmpty())
        return generalLayout(value, SingleDigits, format.decimalSeparator);
    const int decimals = readingDecimals(readingFormat);
    if (!std::isfinite(value))
        throw Failure::overflow();
    // A finite double has at most 309 integer and 1074 fractional digits, so this expansion is
    // exact and the rounding below sees the true value, not one already rounded.
    constexpr int IntegerDigits = 309;
    constexpr int ExactFraction = 1074;
    std::array<char, IntegerDigits + 1 + ExactFraction> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::fixed, ExactFraction);
    if (result.ec != std::errc{})
        throw Failure::internalError();
    const std::string_view exact(buffer.data(), result.ptr);
    const auto pointAt = exact.find('.');
    std::string digits(exact.substr(0, pointAt));
    digits += exact.substr(pointAt + 1, static_cast<std::size_t>(decimals));
    // An exact half goes away from zero, as readings are rounded by hand.
    if (exact[pointAt + 1 + static_cast<std::size_t>(decimals)] >= '5')
        incrementDigits(digits);
    const qsizetype integerCount = static_cast<qsizetype>(digits.size()) - decimals;

    QString text;
    if (value < 0)
        text += u'-';
    text += QString::fromLatin1(digits.data(), integerCount);
    text += format.decimalSeparator;
    text += QString::fromLatin1(digits.data() + integerCount, decimals);
    return text;
}

QString formatSeconds(std::int64_t milliseconds, const RegionalFormat& format) {
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    return plainLayout(significantDigits(seconds, DoubleDigits), format.decimalSeparator);
}

} // namespace kestrova::numbers
