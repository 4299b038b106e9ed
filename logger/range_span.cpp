/*
 * Turns a range label into two numeric ends: it tries a plus-minus pattern, then a pair of ends,
 * and scales both by the unit's factor. A label that fits neither pattern yields none.
 */
#include "range_span.h"

#include "log_format/decimal_number.h"

#include <QRegularExpression>

namespace kestrova::logger {
namespace {

std::optional<double> number(const QString& text) {
    return log_format::decimalNumber(text.toStdString());
}

// The factor to the driver's unit; none for a unit the range cannot be measured in.
std::optional<double> unitFactor(const QString& unit, bool& volts) {
    volts = true;
    if (unit.isEmpty() || unit == u"V" || unit == u"В")
        return 1.0;
    if (unit == u"mV" || unit == u"мВ")
        return 1e-3;
    volts = false;
    if (unit == u"mA" || unit == u"мА")
        return 1.0;
    return std::nullopt;
}

} // namespace

std::optional<RangeSpan> rangeSpan(const QString& label) {
    static const QRegularExpression symmetric(
        QStringLiteral("^\\s*(?:±|\\+/-|\\+-)\\s*(\\d+(?:[.,]\\d+)?)\\s*(\\p{L}*)\\s*$"));
    // In "-10--5 V" the first and third minus are signs and the second is the separator, which
    // gives -10 and -5.
    static const QRegularExpression ends(QStringLiteral(
        "^\\s*(-?\\d+(?:[.,]\\d+)?)\\s*(?:-|\\.\\.|~)\\s*(-?\\d+(?:[.,]\\d+)?)\\s*(\\p{L}*)\\s*$"));
    std::optional<double> low;
    std::optional<double> high;
    QString unit;
    if (const QRegularExpressionMatch match = symmetric.match(label); match.hasMatch()) {
        high = number(match.captured(1));
        low = high ? std::optional(-*high) : std::nullopt;
        unit = match.captured(2);
    } else if (const QRegularExpressionMatch match = ends.match(label); match.hasMatch()) {
        low = number(match.captured(1));
        high = number(match.captured(2));
        unit = match.captured(3);
    }
    RangeSpan span;
    const std::optional<double> factor = unitFactor(unit, span.volts);
    // An unmatched label leaves the unit empty, whose factor is 1, so the missing ends reject it.
    // The strict comparison also refuses "±0" and "5-5".
    if (!low || !high || !factor || !(*low < *high))
        return std::nullopt;
    // "±500 mV" becomes -0.5 and 0.5, while milliamperes keep their numbers.
    span.low = *low * *factor;
    span.high = *high * *factor;
    return span;
}

} // namespace kestrova::logger
