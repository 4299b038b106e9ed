// kestrova-log on the model of the PCI-1713 when the run meets trouble: the card's interrupts
// stop coming (the model's irq_delay_ms holds them back), the computer that paces the scans is
// stopped for a while, and scans so slow that they take seconds each.

#include "card_log_fixture.h"
#include "card_model.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <gmock/gmock.h>

namespace kestrova::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Every interrupt of the model comes this much later, for the scope.
class DelayedInterrupts {
public:
    explicit DelayedInterrupts(int milliseconds) { set(milliseconds); }
    ~DelayedInterrupts() { set(0); }
    DelayedInterrupts(const DelayedInterrupts&) = delete;
    DelayedInterrupts& operator=(const DelayedInterrupts&) = delete;

private:
    static void set(int milliseconds) {
        QFile parameter(QStringLiteral("/sys/module/pci1713_model/parameters/irq_delay_ms"));
        ASSERT_TRUE(parameter.open(QIODevice::WriteOnly)) << "the model's irq_delay_ms";
        parameter.write(QByteArray::number(milliseconds));
    }
};

using CardFaults = LogOnTheCard;

// The lines of the warning that the card's scans do not come.
qsizetype silenceWarnings(const QString& err) {
    return err.count(QStringLiteral("kestrova-log: с платы нет сканов"));
}

// The interrupts of a card-timed run at 10 scans/s hold back for 8 s: after 2 s it is said
// once, naming where to look, and the summary counts the scans that were due.
TEST_F(CardFaults, InterruptsThatStopComingAreSaidOnceAndTheSummaryCountsTheScansDue) {
    const DelayedInterrupts late(8000);
    QProcess log;
    start(log, recording(card::Mended, {"-c", "0", "-f", "10"}, output()));
    QThread::msleep(3000);
    ::kill(static_cast<pid_t>(log.processId()), SIGINT);
    const Finished finished = collect(log);
    EXPECT_EQ(finished.status, 3) << finished.err.toStdString();
    EXPECT_EQ(silenceWarnings(finished.err), 1) << finished.err.toStdString();
    EXPECT_THAT(finished.err.toStdString(), HasSubstr("/proc/interrupts"));
    EXPECT_THAT(finished.err.toStdString(), HasSubstr("dmesg"));
    EXPECT_THAT(finished.err.toStdString(), Not(HasSubstr("потерь нет")));
    const QRegularExpressionMatch missing =
        QRegularExpression(QStringLiteral("НЕ ПРИШЛО сканов: (\\d+) из (\\d+)")).match(finished.err);
    ASSERT_TRUE(missing.hasMatch()) << finished.err.toStdString();
    EXPECT_EQ(missing.captured(1), missing.captured(2)) << "none came";
    EXPECT_GE(missing.captured(1).toInt(), 20) << "3 s at 10 scans/s";
    EXPECT_LE(missing.captured(1).toInt(), 35);
    EXPECT_TRUE(read().times.empty());
}

// A counted run does not wait for ever: 2 s after its last scan was due it ends, with the
// scans that never came counted.
TEST_F(CardFaults, ACountedRunWhoseInterruptsDoNotComeEndsTwoSecondsAfterItsLastScanWasDue) {
    const DelayedInterrupts late(60000);
    QElapsedTimer clock;
    clock.start();
    const Finished finished = record(card::Mended, {"-c", "0", "-f", "10", "-n", "5"});
    EXPECT_LT(clock.elapsed(), 20000) << "ms: it waited for the interrupts";
    EXPECT_EQ(finished.status, 3) << finished.err.toStdString();
    EXPECT_EQ(silenceWarnings(finished.err), 1) << finished.err.toStdString();
    EXPECT_THAT(finished.err.toStdString(), HasSubstr("НЕ ПРИШЛО сканов: 5 из 5"));
}

// 32 conversions of 78 ms each: a scan is whole 2.4 s after its time, which is no silence.
TEST_F(CardFaults, ScansThatTakeSecondsToConvertAreNoSilence) {
    const Finished finished = record(card::Mended, {"-c", "0-31", "-f", "0.4", "-n", "1"});
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    EXPECT_EQ(silenceWarnings(finished.err), 0) << finished.err.toStdString();
    EXPECT_EQ(read().times.size(), 1u);
}

// The sawtooth's code at a reading, from its volts on ±5 V.
double sawtoothCode(double volts) {
    return (volts + 5) * card::MaxCode / 10;
}

// The computer paces three channels on the driver as shipped; stopped for a third of a second,
// it loses the scans it could not read at their time, and every scan it keeps was read at its
// time: the sawtooth of channel 31 (period 1 s) agrees with each scan's time.
TEST_F(CardFaults, ScansTheComputerReadsLateAreLostAndTheOnesKeptWereReadAtTheirTime) {
    QProcess log;
    start(log, recording(card::Shipped, {"-c", "29-31", "-f", "100", "-r", "0"}, output()));
    ASSERT_TRUE(waitForScans(50));
    const auto pid = static_cast<pid_t>(log.processId());
    ::kill(pid, SIGSTOP);
    QThread::msleep(330);
    ::kill(pid, SIGCONT);
    QThread::msleep(500);
    ::kill(pid, SIGINT);
    const Finished finished = collect(log);
    EXPECT_EQ(finished.status, 3) << finished.err.toStdString();
    const LogFile file = read();
    ASSERT_FALSE(file.others.isEmpty()) << "the stop lost no scan";
    EXPECT_TRUE(file.others.front().startsWith(QStringLiteral("Пропущено сканов;")));
    ASSERT_EQ(file.columns.size(), 3u);
    // Single readings see the sawtooth from the attach: its phase comes from the first scan.
    const double phase = sawtoothCode(file.columns[2][0]) / 4096 - file.times[0];
    double worst = 0;
    for (std::size_t k = 0; k < file.times.size(); ++k) {
        const double expected = 4096 * (phase + file.times[k] - std::floor(phase + file.times[k]));
        const double off = std::fabs(sawtoothCode(file.columns[2][k]) - expected);
        worst = std::max(worst, std::min(off, 4096 - off));
    }
    // A period (10 ms) is 41 codes; the third of a second of the stop would be 1350.
    EXPECT_LT(worst, 48) << "codes between the sawtooth and a scan's time";
}

// A counted run of the computer's pacing stopped past its end: the scans that could not be read
// at their time end it as lost, at once and in the file, and the count holds them.
TEST_F(CardFaults, ACountedRunWhoseLastScansAreLostEndsOnItsCount) {
    QProcess log;
    start(log, recording(card::Shipped, {"-c", "29-31", "-f", "100", "-n", "100", "-r", "0"}, output()));
    ASSERT_TRUE(waitForScans(20));
    const auto pid = static_cast<pid_t>(log.processId());
    ::kill(pid, SIGSTOP);
    QThread::msleep(1500);
    ::kill(pid, SIGCONT);
    QElapsedTimer clock;
    clock.start();
    const Finished finished = collect(log);
    EXPECT_LT(clock.elapsed(), 1500) << "ms: the run waited for scans that were lost";
    EXPECT_EQ(finished.status, 3) << finished.err.toStdString();
    EXPECT_EQ(silenceWarnings(finished.err), 0) << finished.err.toStdString();
    const LogFile file = read();
    qint64 lost = 0;
    for (const QString& line : file.others) {
        ASSERT_TRUE(line.startsWith(QStringLiteral("Пропущено сканов;"))) << line.toStdString();
        lost += line.section(u';', 1, 1).toLongLong();
    }
    EXPECT_GE(lost, 1);
    EXPECT_EQ(qint64(file.times.size()) + lost, 100) << "the count does not hold the lost scans";
}

} // namespace
} // namespace kestrova::testing
