#include "program_runs.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <ostream>

namespace kestrova {
namespace {

struct CrashCase {
    const char* fault;
    const char* mode;      // how the child takes its readings
    int countedBeforeKill; // the counter the parent waits for
};

using testing::PrintTo;

class CrashSafety : public ::testing::TestWithParam<CrashCase> {
protected:
    // Reads the child's counter lines until one reaches `wanted`; the last counter printed.
    int waitForCounter(int wanted) {
        int last = 0;
        while (last < wanted && child.waitForReadyRead(10000)) {
            while (child.canReadLine())
                last = child.readLine().trimmed().toInt();
        }
        return last;
    }

    QTemporaryDir programDirectory;
    testing::SimDriver sim;
    QProcess child;
};

// A measurement killed outright keeps every reading it counted: each line reached the file
// whole before the counter moved, and no half line is left behind.
TEST_P(CrashSafety, AKilledMeasurementKeepsEveryCountedLineWhole) {
    const CrashCase& row = GetParam();
    testing::SimDevice board = testing::SimDriver::measurableBoard();
    board.constantVoltage = 1.25f;
    sim.devices({board});
    sim.apply(); // the child inherits the stand-in's configuration through the environment
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(KESTROVA_MEASUREMENT_CHILD), {programDirectory.path(), row.mode});
    ASSERT_TRUE(child.waitForStarted());

    const int counted = waitForCounter(row.countedBeforeKill);
    ASSERT_GE(counted, row.countedBeforeKill) << "the child stopped counting";
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Counters printed between the wait and the kill count too.
    int lastCounted = counted;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            lastCounted = line.trimmed().toInt();

    QFile file(programDirectory.filePath("Result.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(testing::allLinesWhole(bytes)) << bytes.right(200).toStdString();
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    EXPECT_GE(lines.size(), lastCounted);
    // Timed readings at 10 per second: 0.1, 0.2, ... seconds, one step per line.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray expected = QByteArray::number(double(i + 1) / 10, 'g', 15) + ";1.250\r";
        ASSERT_EQ(lines[i], expected) << "line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Kill, CrashSafety,
                         ::testing::Values(CrashCase{"readings driven at full speed", "fast", 2000},
                                           CrashCase{"the own read timer at ten readings per second", "timer",
                                                     5}),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

} // namespace
} // namespace kestrova
