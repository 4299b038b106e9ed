/*
 * Shows a run on standard error and leaves waiting and stop requests to the termination signals.
 * Progress is one line redrawn in place, while messages go through say(), which wipes that line
 * first and ends with a newline. The flag progressShown_ links the two: it tells whether a
 * progress line stands on the terminal and has to be cleared.
 */
#include "terminal_control.h"

#include "log_format/log_description.h"
#include "platform/termination_signals.h"
#include "run_report.h"

#include <cstdio>

namespace kestrova::logger {
namespace {

constexpr auto ProgressInterval = std::chrono::milliseconds(250);

} // namespace

TerminalControl::TerminalControl(const TerminationSignals& termination, bool showProgress,
                                 char decimalSeparator)
    : termination_(termination), showProgress_(showProgress), decimalSeparator_(decimalSeparator) {}

void TerminalControl::waitUntil(Clock::time_point until) {
    termination_.waitUntil(until);
}

bool TerminalControl::stopRequested() {
    return TerminationSignals::arrived();
}

void TerminalControl::progress(const RunProgress& progress) {
    if (!showProgress_)
        return;
    const Clock::time_point now = Clock::now();
    // Calls that come sooner than the interval are dropped, not queued. Once a message has cleared
    // the flag, the next call draws at once, so the line comes back without a wait.
    if (progressShown_ && now - lastProgress_ < ProgressInterval)
        return;
    lastProgress_ = now;
    progressShown_ = true;
    // The carriage return goes back to the line's start and the escape sequence erases what
    // follows the text, so a shorter line leaves no remains of a longer one. No newline is sent,
    // or the next redraw would land a line lower.
    std::fputs(("\r" + progressText(progress, decimalSeparator_) + QStringLiteral("\x1b[K"))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    std::fflush(stderr);
}

void TerminalControl::rateDiffers(double asked, double set) {
    say(QStringLiteral("kestrova-log: плата не даёт %1 скан/с; частота %2 скан/с, время считается по ней")
            .arg(QString::fromUtf8(log_format::fileNumber(asked, decimalSeparator_)),
                 QString::fromUtf8(log_format::fileNumber(set, decimalSeparator_))));
}

void TerminalControl::paced(double rateSet, const adsapi::StreamInfo& info, std::size_t channels) {
    const auto pacing = static_cast<adsapi::StreamPacing>(info.pacing);
    // Zero conversions per scan means just the channels asked. With 3 asked and 8 reported, the
    // message tells of 8 converted and adds that 3 are recorded; with 0 or 3 reported on the
    // card's clock, nothing is said.
    const std::size_t converted =
        info.conversionsPerScan > 0 ? static_cast<std::size_t>(info.conversionsPerScan) : channels;
    // The plain case, the card's clock converting what was asked, the summary's rate says.
    if (pacing != adsapi::ComputerClockPacing && converted == channels)
        return;
    QString text = QStringLiteral("kestrova-log: %1 скан/с по %2; за скан преобразуется каналов: %3")
                       .arg(QString::fromUtf8(log_format::fileNumber(rateSet, decimalSeparator_)))
                       .arg(pacing == adsapi::ComputerClockPacing ? QStringLiteral("часам компьютера")
                                                                  : QStringLiteral("часам платы"))
                       .arg(converted);
    if (converted != channels)
        text += QStringLiteral(" (записывается %1)").arg(channels);
    // The library paces by the computer only where the driver refused the list and its run.
    if (pacing == adsapi::ComputerClockPacing)
        text += QStringLiteral("; драйвер платы не берёт этот список каналов по её таймеру (исправленный "
                               "драйвер adv_pci1710: README)");
    say(text);
}

void TerminalControl::scansOverdue(double seconds) {
    say(QStringLiteral(
            "kestrova-log: с платы нет сканов уже %1 с, хотя по её часам им пора: похоже, прерывания "
            "платы не доходят; смотрите, растёт ли её счётчик в /proc/interrupts, и что пишет "
            "dmesg (например, «nobody cared», «Disabling IRQ»)")
            .arg(QString::number(seconds, 'f', 1).replace(u'.', QChar::fromLatin1(decimalSeparator_))));
}

void TerminalControl::say(const QString& text) {
    // Has to come before the text, which would otherwise overwrite only part of a standing
    // progress line.
    clearProgress();
    std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void TerminalControl::clearProgress() {
    // Without a standing line no control characters are sent, so messages stay plain text when
    // progress is switched off.
    if (progressShown_)
        std::fputs("\r\x1b[K", stderr);
    progressShown_ = false;
}

} // namespace kestrova::logger
