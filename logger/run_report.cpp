/*
 * Words a run's figures for people: a progress line while it goes on and a summary line at its
 * end. Both take their counts from RunProgress and share the size and decimal helpers, so numbers
 * look alike in both. The summary starts with what was written and then appends a clause for each
 * loss or early end that applies.
 */
#include "run_report.h"

#include "log_format/log_description.h"
#include "platform/russian_plural.h"

#include <cmath>

namespace kestrova::logger {
namespace {

QString decimal(double value, int decimals, char separator) {
    return QString::number(value, 'f', decimals).replace(u'.', QChar::fromLatin1(separator));
}

QString clockText(double seconds) {
    // Fractions of a second are cut, not rounded, and hours have no upper limit: 3665.9 s reads
    // 1:01:05.
    const auto whole = static_cast<long long>(std::floor(seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QChar(u'0'))
        .arg(whole % 60, 2, 10, QChar(u'0'));
}

// A rate measured over less than this is mostly the start's own delay.
constexpr double RateSpan = 1.0;

QString achievedRate(const RunProgress& progress, char separator) {
    // Lost scans are part of scansRead, so this is the device's pace and not the rate of writing.
    // The caller must see to it that elapsed is above zero.
    const double rate = static_cast<double>(progress.scansRead) / progress.elapsed;
    return decimal(rate, rate < 100 ? 1 : 0, separator);
}

} // namespace

QString sizeText(std::int64_t bytes, char decimalSeparator) {
    if (bytes < 1024)
        return QStringLiteral("%1 Б").arg(bytes);
    const char* units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Stops at the last unit, so 2048 ТБ stays in ТБ. The test precedes the rounding: 1048575
    // bytes print as 1024.0 КБ, not as 1.0 МБ.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return decimal(value, 1, decimalSeparator) + u' ' + QString::fromUtf8(units[unit]);
}

QString progressText(const RunProgress& progress, char decimalSeparator) {
    QString text = clockText(progress.elapsed) + QStringLiteral("  ") +
                   countOf(progress.scansWritten, QStringLiteral("скан"), QStringLiteral("скана"),
                           QStringLiteral("сканов"));
    // Besides hiding an unsteady figure, this keeps a zero elapsed time out of the division.
    if (progress.elapsed >= RateSpan)
        text += QStringLiteral("  %1 скан/с").arg(achievedRate(progress, decimalSeparator));
    return text + QStringLiteral("  потеряно %1  %2")
                      .arg(progress.scansLost)
                      .arg(sizeText(progress.fileSize, decimalSeparator));
}

QString summaryText(const RunOutcome& outcome, const QString& fileName, char decimalSeparator) {
    const RunProgress& progress = outcome.progress;
    // The texts for %2 to %6 go in through one arg() call, which replaces them in a single pass. A
    // file name that itself contains "%3" therefore stays as it is.
    QString text = QStringLiteral("записано сканов: %1 в %2 (%3) за %4 с, %5 скан/с по %6")
                       .arg(progress.scansWritten)
                       .arg(fileName, sizeText(progress.fileSize, decimalSeparator),
                            decimal(progress.elapsed, 1, decimalSeparator),
                            QString::fromUtf8(log_format::fileNumber(outcome.rateSet, decimalSeparator)),
                            outcome.pacing == adsapi::ComputerClockPacing ? QStringLiteral("часам компьютера")
                                                                          : QStringLiteral("часам платы"));
    if (progress.scansLost > 0)
        text += QStringLiteral("; ПОТЕРЯНО сканов при переполнении: %1 (пропусков: %2)")
                    .arg(progress.scansLost)
                    .arg(outcome.gaps);
    if (outcome.scansMissing > 0)
        text +=
            QStringLiteral("; НЕ ПРИШЛО сканов: %1 из %2, которым по часам платы было время (её прерывания "
                           "не доходят: /proc/interrupts, dmesg)")
                .arg(outcome.scansMissing)
                .arg(outcome.scansDue);
    // Scans lost before the start do not prevent this clause; the next one mentions them in
    // brackets.
    if (progress.scansLost == 0 && outcome.scansMissing == 0)
        text += QStringLiteral("; потерь нет");
    if (outcome.lostBeforeStart > 0)
        text += QStringLiteral(" (до условия начала потеряно сканов: %1, файл их не касается)")
                    .arg(outcome.lostBeforeStart);
    if (outcome.stoppedBySignal)
        text += QStringLiteral("; остановлено сигналом");
    if (outcome.readerGone)
        text += QStringLiteral("; читатель закрыл вывод");
    return text;
}

} // namespace kestrova::logger
