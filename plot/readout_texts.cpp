/*
 * Builds the Russian texts for the pointer and for the two cursors from the traces of a picture.
 * Times follow the locale, while values keep the decimal separator of their file. Both texts leave
 * out hidden traces and traces without readings, and subtract a trace's offset before searching
 * it, since its readings carry their own times.
 */
#include "readout_texts.h"

#include "readout.h"

#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>

namespace kestrova::plot {
namespace {

QString timeText(double seconds, const QLocale& locale, int decimals) {
    return locale.toString(seconds, 'f', decimals);
}

// Milliseconds, or as fine as the readings' mean step when that is finer.
int timeDecimals(const PlotPicture& picture) {
    // Hidden traces count too, so hiding one does not change the number of decimals.
    int decimals = 3;
    for (const PlotTrace& trace : picture.traces) {
        const Trace& readings = *trace.readings;
        if (readings.size() < 2)
            continue;
        const double step =
            (readings.timeAt(readings.size() - 1) - readings.timeAt(0)) / double(readings.size() - 1);
        // A mean step of 0.00025 s gives 3.6, rounded up to 4 decimals, with 9 as the limit. The
        // 1e-9 keeps rounding noise in the logarithm from turning an exact 4 into 5.
        if (step > 0)
            decimals = std::max(decimals, std::min(9, int(std::ceil(-std::log10(step) - 1e-9))));
    }
    return decimals;
}

QString withUnit(const QString& number, const PlotTrace& trace) {
    return trace.unit.isEmpty() ? number : number + u' ' + trace.unit;
}

} // namespace

QString fileNumber(double value, const ValueFormat& format, int extraDecimals) {
    // QString::number writes a point whatever the locale, so the point is what gets replaced.
    QString text = QString::number(value, 'f', format.decimals + extraDecimals);
    if (format.separator != 0)
        text.replace(u'.', QChar::fromLatin1(format.separator));
    return text;
}

QString readingText(const PlotTrace& trace, double value) {
    if (!trace.singles || trace.valueFormat.fixedDecimals())
        return fileNumber(value, trace.valueFormat);
    // The cast back to float matters: 0.1 stored as a single becomes 0.10000000149 as a double,
    // and only the float's shortest form is 0.1 again. 64 characters hold any float in fixed
    // notation.
    std::array<char, 64> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(),
                                       static_cast<float>(value), std::chars_format::fixed);
    QString text = QString::fromLatin1(digits.data(), written.ptr - digits.data());
    if (trace.valueFormat.separator != 0)
        text.replace(u'.', QChar::fromLatin1(trace.valueFormat.separator));
    return text;
}

QString readoutText(const PlotPicture& picture, double seconds, const QLocale& locale) {
    QStringList parts{QStringLiteral("t = %1 с").arg(timeText(seconds, locale, timeDecimals(picture)))};
    for (const PlotTrace& trace : picture.traces) {
        if (!trace.visible)
            continue;
        // At t = 12 a trace with an offset of 10 is searched at 2.
        const qsizetype i = nearestReading(*trace.readings, seconds - trace.offset);
        if (i < 0)
            continue;
        parts << QStringLiteral("%1: %2").arg(
            trace.name, withUnit(readingText(trace, trace.readings->valueAt(i)), trace));
    }
    return parts.join(QStringLiteral(" · "));
}

QString cursorText(const PlotPicture& picture, double a, double b, const QLocale& locale) {
    // The cursors may stand in either order. When they coincide, 1/Δt is left out, as it would
    // divide by zero.
    const double dt = std::abs(b - a);
    const int decimals = timeDecimals(picture);
    QString text = QStringLiteral("Курсоры A = %1 с, B = %2 с: Δt = %3 с")
                       .arg(timeText(a, locale, decimals), timeText(b, locale, decimals),
                            timeText(dt, locale, decimals));
    if (dt > 0)
        text += QStringLiteral(", 1/Δt = %1 Гц").arg(locale.toString(1 / dt, 'g', 6));
    for (const PlotTrace& trace : picture.traces) {
        if (!trace.visible)
            continue;
        const CursorSpan span = cursorSpan(*trace.readings, a - trace.offset, b - trace.offset);
        if (!span.hasDelta)
            continue;
        text += QStringLiteral("\n%1: Δ = %2")
                    .arg(trace.name, withUnit(fileNumber(span.delta, trace.valueFormat), trace));
        if (span.between.empty()) {
            text += QStringLiteral(", между курсорами измерений нет");
            continue;
        }
        // The mean is computed rather than read from the file, so it gets one more decimal: 1.2
        // and 1.3 average to 1.25.
        text += QStringLiteral(", мин. %1, макс. %2, среднее %3")
                    .arg(withUnit(readingText(trace, span.between.min), trace),
                         withUnit(readingText(trace, span.between.max), trace),
                         withUnit(fileNumber(span.between.mean(), trace.valueFormat, 1), trace));
    }
    return text;
}

} // namespace kestrova::plot
