#include "terminal_control.h"

#include "log_format/log_description.h"
#include "platform/termination_signals.h"
#include "run_report.h"

#include <QCoreApplication>
#include <cstdio>

namespace kestrova::logger {
namespace {

constexpr auto EventInterval = std::chrono::milliseconds(10);
constexpr auto ProgressInterval = std::chrono::milliseconds(250);

} // namespace

TerminalControl::TerminalControl(TerminationSignals& termination, bool showProgress, char decimalSeparator)
    : showProgress_(showProgress), decimalSeparator_(decimalSeparator) {
    QObject::connect(&termination, &TerminationSignals::received, [this](int) { stop_ = true; });
}

bool TerminalControl::stopRequested() {
    // The signals arrive through the event loop; asking it every read would cost more than reading.
    const Clock::time_point now = Clock::now();
    if (now - lastEvents_ >= EventInterval) {
        lastEvents_ = now;
        QCoreApplication::processEvents();
    }
    return stop_;
}

void TerminalControl::progress(const RunProgress& progress) {
    if (!showProgress_)
        return;
    const Clock::time_point now = Clock::now();
    if (progressShown_ && now - lastProgress_ < ProgressInterval)
        return;
    lastProgress_ = now;
    progressShown_ = true;
    std::fputs(("\r" + progressText(progress, decimalSeparator_) + QStringLiteral("\x1b[K"))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    std::fflush(stderr);
}

void TerminalControl::rateDiffers(double asked, double set) {
    std::fputs(
        QStringLiteral("kestrova-log: плата не даёт %1 скан/с; частота %2 скан/с, время считается по ней\n")
            .arg(QString::fromUtf8(log_format::fileNumber(asked, decimalSeparator_)),
                 QString::fromUtf8(log_format::fileNumber(set, decimalSeparator_)))
            .toLocal8Bit()
            .constData(),
        stderr);
}

void TerminalControl::paced(double rateSet, const adsapi::StreamInfo& info, std::size_t channels) {
    const auto pacing = static_cast<adsapi::StreamPacing>(info.pacing);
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
    std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
}

void TerminalControl::clearProgress() {
    if (progressShown_)
        std::fputs("\r\x1b[K", stderr);
    progressShown_ = false;
}

} // namespace kestrova::logger
