// kestrova-log on comedi_test, as a lab user runs it: the program and the comedi driver
// library side by side in a folder of their own, the device's waveforms recorded by command
// and checked from the file alone.

#include "log_fixture.h"
#include "test_board.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gmock/gmock.h>
#include <vector>

namespace kestrova::testing {
namespace {

using ::testing::HasSubstr;

// comedi_test as the virtual machine attaches it: 1 V amplitude, 0.1 s period.
constexpr double Amplitude = 1.0;
constexpr double PeriodSeconds = 0.1;

using LogOnComedi = LoggerBesideTheLibrary;

TEST_F(LogOnComedi, RecordsTheSawtoothAndTheSquareWaveWithTheirPeriodAmplitudesAndExactCount) {
    const Finished finished =
        run({"-c", "0,1", "-f", "10000", "-n", "3000", "-q", "--decimal-point", "-o", output()});
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const LogFile file = read();
    EXPECT_EQ(file.header.value(2), QStringLiteral("Плата;comedi_test /dev/comedi0"));
    // comedi_test converts a scan's channels at once.
    EXPECT_EQ(
        file.header.value(3),
        QStringLiteral(
            "Частота (скан/с);10000;часы платы;Интервал преобразований (с);0;Номер преобразования;0;1"));
    EXPECT_TRUE(file.others.isEmpty()) << file.others.join(u'|').toStdString();
    ASSERT_EQ(file.times.size(), 3000u);
    ASSERT_EQ(file.columns.size(), 2u);
    EXPECT_DOUBLE_EQ(file.times[2999], 0.2999) << "times on the device's clock";

    const std::vector<double>& sawtooth = file.columns[0];
    const std::vector<double>& square = file.columns[1];
    EXPECT_NEAR(*std::ranges::min_element(sawtooth), -Amplitude, 0.01);
    EXPECT_NEAR(*std::ranges::max_element(sawtooth), Amplitude, 0.01);
    EXPECT_NEAR(*std::ranges::min_element(square), -Amplitude, 0.001);
    EXPECT_NEAR(*std::ranges::max_element(square), Amplitude, 0.001);
    std::vector<double> rising;
    for (std::size_t k = 1; k < square.size(); ++k) {
        if (square[k - 1] < 0 && square[k] > 0)
            rising.push_back(file.times[k]);
    }
    ASSERT_GE(rising.size(), 2u);
    for (std::size_t i = 1; i < rising.size(); ++i)
        EXPECT_NEAR(rising[i] - rising[i - 1], PeriodSeconds, 0.00011) << "the square wave's period";
}

TEST_F(LogOnComedi, WritesTheRateTheBoardSetsAndSaysSo) {
    // comedi_test times its scans in whole microseconds: 81 µs for 12,345.6 scans per second.
    const Finished finished =
        run({"-c", "1", "-f", "12345.6", "-n", "500", "--decimal-point", "-o", output()});
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const LogFile file = read();
    ASSERT_TRUE(file.header.value(3).startsWith(QStringLiteral("Частота (скан/с);")));
    EXPECT_NEAR(file.header.value(3).section(u';', 1, 1).toDouble(), 1e9 / 81000, 1e-3);
    EXPECT_EQ(file.header.value(3).section(u';', 2),
              QStringLiteral("часы платы;Интервал преобразований (с);0;Номер преобразования;0"));
    EXPECT_EQ(file.times.size(), 500u);
    EXPECT_NEAR(file.times[499], 499 * 81e-6, 1e-9);
    EXPECT_THAT(finished.err.toStdString(), HasSubstr("12345")) << "the rate set is told";
}

// comedi refuses to detach a device while a command runs on it: the run goes on whole and
// ends in order on SIGTERM. Detached once the run is over, the device is named in one line.
TEST_F(LogOnComedi, ADetachDuringTheRunLeavesTheRunWholeAndAfterItTheErrorIsOneClearLine) {
    QProcess log;
    start(log, {"-c", "0,1", "-f", "5000", "-q", "--decimal-point", "-o", output()});
    const QFileInfo info(output());
    for (int wait = 0; wait < 200 && QFileInfo(output()).size() < 20000; ++wait)
        QThread::msleep(50);
    ASSERT_GE(QFileInfo(output()).size(), 20000) << "the run wrote nothing";

    EXPECT_FALSE(TestBoard::tryDetach(0).detached) << "comedi detached a device that runs a command";
    QThread::msleep(200);
    ::kill(static_cast<pid_t>(log.processId()), SIGTERM);
    const Finished finished = collect(log);
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    const LogFile file = read();
    EXPECT_TRUE(file.others.isEmpty()) << "a gap in a run that kept up";
    ASSERT_GE(file.times.size(), 500u);
    for (std::size_t k = 0; k < file.times.size(); ++k)
        ASSERT_NEAR(file.times[k], static_cast<double>(k) / 5000, 1e-9) << "a scan missing at " << k;

    const DetachedForTheScope gone(0);
    QFile::remove(output());
    const Finished refused = run({"-c", "0", "-f", "1000", "-n", "10", "-o", output()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.count(u'\n'), 1) << refused.err.toStdString();
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("comedi")) << "the line names what to check";
    EXPECT_FALSE(QFileInfo::exists(output())) << "a file for a run that never started";
}

} // namespace
} // namespace kestrova::testing
