/*
 * Turns times and readings into the text shown under the pointer and for the two cursors.
 * readoutText takes each visible trace's nearest reading, cursorText its cursorSpan, and both
 * first subtract the trace's offset, since readings keep their own times while the view's axis is
 * shifted. Times follow the locale, values the separator and decimals of their file. Nothing is
 * kept between calls.
 */
#include "readout_texts.h"

#include "readout.h"

#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace kestrova::plot {
namespace {

// Times from here on take the exponent form, as the time axis writes them.
constexpr double LargestPlainTime = 1e9;

// Milliseconds, or as fine as the readings' mean step when that is finer.
int timeDecimals(const PlotPicture& picture) {
    int decimals = 3;
    for (const PlotTrace& trace : picture.traces) {
        const Trace& readings = *trace.readings;
        if (readings.size() < 2)
            continue;
        // n readings have n - 1 steps between them. A mean step of 0.00025 s has a -log10 of 3.6,
        // so 4 decimals; the 1e-9 keeps a step of 0.001 from getting 4 through rounding in the
        // logarithm.
        const double step =
            (readings.timeAt(readings.size() - 1) - readings.timeAt(0)) / double(readings.size() - 1);
        // Compared as a double: a step of 1e-320 or of infinity has no decimals an int holds.
        const double wanted = std::ceil(-std::log10(step) - 1e-9);
        // Equal times give a step of 0 and an infinite wanted, which the first test turns away.
        if (step > 0 && wanted > decimals)
            decimals = int(std::min(9.0, wanted));
    }
    return decimals;
}

QString shortestText(double value, bool single, char separator, std::chars_format form) {
    // Room for the longest double written out in full, about 330 characters, so to_chars does not
    // run short.
    std::array<char, 512> digits{};
    // Narrowed back to float first: the single 0.1 held as a double would come out as
    // 0.10000000149011612.
    const auto written = single
                             ? std::to_chars(digits.data(), digits.data() + digits.size(), float(value), form)
                             : std::to_chars(digits.data(), digits.data() + digits.size(), value, form);
    QString text = QString::fromLatin1(digits.data(), written.ptr - digits.data());
    if (separator != 0)
        text.replace(u'.', QChar::fromLatin1(separator));
    return text;
}

// A reading's time in the shortest form, which is how a log writes it.
QString readingTimeText(double seconds, const QLocale& locale) {
    const char point = locale.decimalPoint() == u',' ? ',' : '.';
    return shortestText(seconds, false, point,
                        std::abs(seconds) < LargestPlainTime ? std::chars_format::fixed
                                                             : std::chars_format::scientific);
}

QString withUnit(const QString& number, const PlotTrace& trace) {
    return trace.unit.isEmpty() ? number : number + u' ' + trace.unit;
}

} // namespace

QString timeText(double seconds, const QLocale& locale, int decimals) {
    return std::abs(seconds) < LargestPlainTime ? locale.toString(seconds, 'f', decimals)
                                                : locale.toString(seconds, 'e', 6);
}

QString fileNumber(double value, const ValueFormat& format, int extraDecimals) {
    QString text = QString::number(value, 'f', format.decimals + extraDecimals);
    if (format.separator != 0)
        text.replace(u'.', QChar::fromLatin1(format.separator));
    return text;
}

QString shortestNumber(double value, bool single, char separator) {
    return shortestText(value, single, separator, std::chars_format::fixed);
}

QString readingText(const PlotTrace& trace, double value) {
    if (trace.valueFormat.fixedDecimals())
        return fileNumber(value, trace.valueFormat);
    return shortestNumber(value, trace.singles, trace.valueFormat.separator);
}

QString readoutText(const PlotPicture& picture, double seconds, const QLocale& locale) {
    QStringList parts;
    std::optional<double> shownTime;
    for (const PlotTrace& trace : picture.traces) {
        if (!trace.visible)
            continue;
        const qsizetype i = nearestReading(*trace.readings, seconds - trace.offset);
        if (i < 0)
            continue;
        // Each reading's own time, once for the traces that share it.
        const double time = trace.readings->timeAt(i) + trace.offset;
        // An empty shownTime differs from every time, so the first trace shown gets one. Traces at
        // 1.5, 1.5 and 2 give two times, as each is compared with the one shown before it.
        if (shownTime != time)
            parts << QStringLiteral("t = %1 с").arg(readingTimeText(time, locale));
        shownTime = time;
        // Both go in through one arg call, so a %2 inside a trace's name is left alone.
        parts << QStringLiteral("%1: %2").arg(
            trace.name, withUnit(readingText(trace, trace.readings->valueAt(i)), trace));
    }
    return parts.join(QStringLiteral(" · "));
}

QString cursorText(const PlotPicture& picture, double a, double b, const QLocale& locale) {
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
        // A computed difference takes the file's decimals, not the shortest form: 0.3 - 0.1 is
        // 0.19999999999999998 in doubles, and one decimal makes it 0.2.
        text += QStringLiteral("\n%1: Δ = %2")
                    .arg(trace.name, withUnit(fileNumber(span.delta, trace.valueFormat), trace));
        // Both cursors may stand between the same two readings: there is a difference, even if 0,
        // but nothing to take extremes of.
        if (span.between.empty()) {
            text += QStringLiteral(", между курсорами измерений нет");
            continue;
        }
        text += QStringLiteral(", мин. %1, макс. %2, среднее %3")
                    .arg(withUnit(readingText(trace, span.between.min), trace),
                         withUnit(readingText(trace, span.between.max), trace),
                         withUnit(fileNumber(span.between.mean(), trace.valueFormat, 1), trace));
    }
    return text;
}

} // namespace kestrova::plot
