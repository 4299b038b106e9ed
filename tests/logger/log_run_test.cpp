#include "csv_log_writer.h"
#include "fake_scan_source.h"
#include "log_error.h"
#include "log_file.h"
#include "log_run.h"
#include "qt_print.h"
#include "support/small_file_system.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova::logger {
namespace {

using testing::FakeControl;
using testing::FakeScanSource;
using testing::oneChannel;
using testing::ScriptedRead;

// One channel in volts, channel 0 of a board; conditions and scaling added by each test.
AcquisitionPlan planOfOneChannel() {
    AcquisitionPlan plan;
    plan.boardName = QStringLiteral("PCI-1713 I/O=E800H");
    plan.channels = {{0, 4}};
    plan.columns = {{0}};
    plan.columnNames = {QStringLiteral("Канал 0 [±10 V] (В)")};
    return plan;
}

class LogRunTest : public ::testing::Test {
protected:
    QByteArray path() const { return QFile::encodeName(folder.filePath(QStringLiteral("run.csv"))); }

    RunOutcome run(const AcquisitionPlan& plan, const RunSettings& settings, FakeScanSource& source) {
        CsvLogWriter log(LogFile::create(path()), plan.columns, decimalSeparator);
        return runAcquisition(plan, settings, source, log, control);
    }

    // The file's lines without their CR LF; the header's five lines dropped.
    QStringList body() const { return lines().mid(5); }
    QStringList lines() const {
        QFile file(QFile::decodeName(path()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        QStringList all = text.split(QStringLiteral("\r\n"));
        all.removeLast();
        return all;
    }

    QTemporaryDir folder;
    FakeControl control;
    char decimalSeparator = '.';
};

TEST_F(LogRunTest, CountedRunLetsTheDeviceCountAndWritesExactlyThoseScans) {
    FakeScanSource source(oneChannel({{0.5f, 1.5f}, {2.5f, 3.5f, 4.5f}}));
    RunSettings settings;
    settings.rate = 4;
    settings.scans = 3;
    const RunOutcome outcome = run(planOfOneChannel(), settings, source);
    EXPECT_EQ(source.scanCountAsked, 3);
    EXPECT_EQ(source.stops, 1);
    EXPECT_EQ(lines().first(5), (QStringList{"kestrova-log;1", "Начало (UTC);2026-12-24T20:15:03.125Z",
                                             "Плата;PCI-1713 I/O=E800H", "Частота (скан/с);4;часы платы",
                                             "Время (с);Канал 0 [±10 V] (В)"}));
    EXPECT_EQ(body(), (QStringList{"0;0.5", "0.25;1.5", "0.5;2.5"}));
    EXPECT_EQ(outcome.progress.scansWritten, 3);
    EXPECT_EQ(outcome.progress.scansLost, 0);
    EXPECT_FALSE(outcome.stoppedBySignal);
}

// The device's rate, not the one asked for, gives the times, the header and the count of -t.
TEST_F(LogRunTest, RateTheDeviceSetCountsTimesAndDuration) {
    FakeScanSource source(oneChannel({{1, 2, 3, 4, 5, 6}}), 8);
    RunSettings settings;
    settings.rate = 10;
    settings.duration = 0.5;
    decimalSeparator = ',';
    run(planOfOneChannel(), settings, source);
    EXPECT_EQ(control.rateNote, std::make_pair(10.0, 8.0));
    EXPECT_EQ(source.scanCountAsked, 0);
    EXPECT_EQ(lines()[3], "Частота (скан/с);8;часы платы");
    EXPECT_EQ(body(), (QStringList{"0;1", "0,125;2", "0,25;3", "0,375;4"}));
}

TEST_F(LogRunTest, StartCrossingKeepsPreTriggerScansAndTimesFromTheFirstWritten) {
    AcquisitionPlan plan = planOfOneChannel();
    plan.startWhen = Condition{{0}, Crossing::Direction::Rising, 2.0};
    // 2.0 is reached at scan 5 (counted from 0); the scans right at or above 2 before it are no crossing.
    const struct {
        std::int64_t preTrigger;
        std::int64_t scans;
        const char* start;
        QStringList body;
    } rows[] = {
        // More scans came before the crossing than are kept: the last two.
        {2, 4, "2026-12-24T20:15:03.425Z", {"0;1.5", "0.1;1.9", "0.2;2", "0.3;2.1"}},
        // Fewer: all of them, from the run's first scan.
        {9,
         8,
         "2026-12-24T20:15:03.125Z",
         {"0;2.5", "0.1;0", "0.2;1", "0.3;1.5", "0.4;1.9", "0.5;2", "0.6;2.1", "0.7;0"}},
        {0, 3, "2026-12-24T20:15:03.625Z", {"0;2", "0.1;2.1", "0.2;0"}},
        // The run's length holds the pre-trigger scans and the crossing.
        {9, 2, "2026-12-24T20:15:03.525Z", {"0;1.9", "0.1;2"}},
    };
    for (const auto& row : rows) {
        FakeScanSource source(oneChannel({{2.5f, 0, 1, 1.5f}, {1.9f, 2.0f, 2.1f, 0}}));
        RunSettings settings;
        settings.rate = 10;
        settings.scans = row.scans;
        settings.preTrigger = row.preTrigger;
        run(plan, settings, source);
        EXPECT_EQ(source.scanCountAsked, 0);
        EXPECT_EQ(lines()[1], QStringLiteral("Начало (UTC);") + QLatin1StringView(row.start))
            << row.preTrigger;
        EXPECT_EQ(body(), row.body) << row.preTrigger;
        QFile::remove(QFile::decodeName(path()));
    }
}

// A level reached exactly is crossed; a level held, or left again from it, is no crossing.
TEST_F(LogRunTest, CrossingsAtALevelHeldExactly) {
    const struct {
        const char* what;
        bool start;
        Crossing::Direction direction;
        std::vector<float> values;
        QStringList body;
    } rows[] = {
        {"starts on the level reached",
         true,
         Crossing::Direction::Rising,
         {1, 2, 2, 3},
         {"0;2", "1;2", "2;3"}},
        {"held from the first scan, then left upwards",
         true,
         Crossing::Direction::Rising,
         {2, 2, 3, 1, 2},
         {"0;2"}},
        {"falling onto the level", true, Crossing::Direction::Falling, {2, 3, 2, 1}, {"0;2", "1;1"}},
        {"held, then left downwards", true, Crossing::Direction::Falling, {2, 2, 1, 3, 2}, {"0;2"}},
        {"stops on the level reached",
         false,
         Crossing::Direction::Rising,
         {2, 1, 2, 2, 3},
         {"0;2", "1;1", "2;2"}},
        {"stops falling onto it",
         false,
         Crossing::Direction::Falling,
         {2, 2, 1, 3, 2, 1},
         {"0;2", "1;2", "2;1", "3;3", "4;2"}},
    };
    for (const auto& row : rows) {
        AcquisitionPlan plan = planOfOneChannel();
        (row.start ? plan.startWhen : plan.stopWhen) = Condition{{0}, row.direction, 2.0};
        FakeScanSource source(oneChannel({row.values}));
        RunSettings settings;
        settings.rate = 1;
        run(plan, settings, source);
        EXPECT_EQ(body(), row.body) << row.what;
        QFile::remove(QFile::decodeName(path()));
    }
}

// Scans lost while the start was awaited are none of the file's: no gap line, no loss counted
// for it, and the pre-trigger scans are only those after the gap.
TEST_F(LogRunTest, GapBeforeTheStartCrossingIsNoLossOfTheFile) {
    AcquisitionPlan plan = planOfOneChannel();
    plan.startWhen = Condition{{0}, Crossing::Direction::Rising, 2.0};
    // Scans 0 and 1, 2 to 5 lost, 6 on: 1.5 before the gap and 2.5 after it are no crossing.
    std::deque<ScriptedRead> script = oneChannel({{1, 1.5f}, {2.5f}, {1.9f, 2.1f, 2.2f}});
    script[1].lost = 4;
    FakeScanSource source(std::move(script));
    RunSettings settings;
    settings.rate = 10;
    settings.preTrigger = 5;
    settings.scans = 4;
    const RunOutcome outcome = run(plan, settings, source);
    EXPECT_EQ(lines()[1], "Начало (UTC);2026-12-24T20:15:03.725Z");
    EXPECT_EQ(body(), (QStringList{"0;2.5", "0.1;1.9", "0.2;2.1", "0.3;2.2"}));
    EXPECT_EQ(outcome.progress.scansLost, 0);
    EXPECT_EQ(outcome.gaps, 0);
    EXPECT_EQ(outcome.lostBeforeStart, 4);
}

// The start time of a triggered run counts its scans at the rate the device set, not the one asked.
TEST_F(LogRunTest, StartTimeOfATriggeredRunFollowsTheRateTheDeviceSet) {
    AcquisitionPlan plan = planOfOneChannel();
    plan.startWhen = Condition{{0}, Crossing::Direction::Rising, 2.0};
    FakeScanSource source(oneChannel({{0, 0, 0, 0, 0, 0}, {3, 4}}), 8);
    RunSettings settings;
    settings.rate = 10;
    settings.scans = 2;
    settings.preTrigger = 1;
    run(plan, settings, source);
    // The scan before the crossing is scan 5: 5/8 s after the start.
    EXPECT_EQ(lines()[1], "Начало (UTC);2026-12-24T20:15:03.750Z");
    EXPECT_EQ(body(), (QStringList{"0;0", "0.125;3"}));
}

TEST_F(LogRunTest, StopCrossingIsTheLastScanWritten) {
    AcquisitionPlan plan = planOfOneChannel();
    plan.stopWhen = Condition{{0}, Crossing::Direction::Falling, -1.0};
    FakeScanSource source(oneChannel({{-2, 0, -0.5f}, {-1, -3, 0}}));
    RunSettings settings;
    settings.rate = 1;
    run(plan, settings, source);
    EXPECT_EQ(body(), (QStringList{"0;-2", "1;0", "2;-0.5", "3;-1"}));
}

// 10 × V + 0 in °C: the start level 15 is 1.5 V.
TEST_F(LogRunTest, ConditionsTestTheScaledValue) {
    AcquisitionPlan plan = planOfOneChannel();
    plan.columns = {{0, true, 10, 0}, {0}};
    plan.columnNames = {QStringLiteral("Канал 0 [±10 V] (°C)"), QStringLiteral("Канал 0 [±10 V] (В)")};
    plan.startWhen = Condition{plan.columns[0], Crossing::Direction::Rising, 15};
    FakeScanSource source(oneChannel({{1.0f, 1.4f, 1.6f, 1.0f}}));
    RunSettings settings;
    settings.rate = 1;
    settings.scans = 2;
    run(plan, settings, source);
    EXPECT_EQ(body(), (QStringList{"0;16;1.6", "1;10;1"}));
}

TEST_F(LogRunTest, OverrunWritesAGapLineAndTheRunGoesOnAlongTheDeviceTimeLine) {
    AcquisitionPlan plan = planOfOneChannel();
    plan.stopWhen = Condition{{0}, Crossing::Direction::Rising, 5};
    std::deque<ScriptedRead> script = oneChannel({{1, 2}, {6, 7}, {8}});
    // A crossing across the gap (2 before it, 6 after) is none: the stop comes from 4 to 8.
    script[1].lost = 1500;
    script[1].scans = {{6}, {4}};
    FakeScanSource source(std::move(script));
    RunSettings settings;
    settings.rate = 1000;
    decimalSeparator = ',';
    const RunOutcome outcome = run(plan, settings, source);
    EXPECT_EQ(body(), (QStringList{"0;1", "0,001;2", "Пропущено сканов;1500;с (с);0,002", "1,502;6",
                                   "1,503;4", "1,504;8"}));
    EXPECT_EQ(outcome.progress.scansLost, 1500);
    EXPECT_EQ(outcome.gaps, 1);
    EXPECT_EQ(outcome.progress.scansRead, 1505);
}

// Lost scans are part of a counted run's length: the scans past its end are not written.
TEST_F(LogRunTest, GapInACountedRunCountsTowardsItsLength) {
    std::deque<ScriptedRead> script = oneChannel({{1}, {2}, {3}, {4, 5}});
    script[2].lost = 1;
    script[3].lost = 3;
    FakeScanSource source(std::move(script));
    RunSettings settings;
    settings.rate = 1;
    settings.scans = 5;
    const RunOutcome outcome = run(planOfOneChannel(), settings, source);
    // Scans 0 to 4: 2 is lost, 4 is the first of three lost, the last two past the end.
    EXPECT_EQ(body(),
              (QStringList{"0;1", "1;2", "Пропущено сканов;1;с (с);2", "3;3", "Пропущено сканов;1;с (с);4"}));
    EXPECT_EQ(outcome.progress.scansWritten, 3);
    EXPECT_EQ(outcome.progress.scansLost, 2);
}

// A read may report a gap before the first scan after it has arrived.
TEST_F(LogRunTest, LostScansReadWithoutAScanLieBeforeTheNextOne) {
    std::deque<ScriptedRead> script = oneChannel({{1}, {}, {5}});
    script[1].lost = 3;
    FakeScanSource source(std::move(script));
    RunSettings settings;
    settings.rate = 1;
    const RunOutcome outcome = run(planOfOneChannel(), settings, source);
    EXPECT_EQ(body(), (QStringList{"0;1", "Пропущено сканов;3;с (с);1", "4;5"}));
    EXPECT_EQ(outcome.progress.scansLost, 3);
}

TEST_F(LogRunTest, SignalEndsTheRunInOrder) {
    FakeScanSource source(oneChannel({{1}, {2}, {3}, {4}, {5}, {6}}));
    source.paceBy(control.clock);
    control.signalAt = control.clock + std::chrono::milliseconds(2500);
    RunSettings settings;
    settings.rate = 1;
    const RunOutcome outcome = run(planOfOneChannel(), settings, source);
    EXPECT_TRUE(outcome.stoppedBySignal);
    EXPECT_EQ(source.stops, 1);
    EXPECT_EQ(body(), (QStringList{"0;1", "1;2", "2;3"}));
    EXPECT_EQ(outcome.progress.fileSize, QFile(QFile::decodeName(path())).size());
}

// A device that holds scans in its FIFO hands them on at its next wake-up: the stop takes that
// read before it stops, and the header names the computer's clock where it paces the run.
TEST_F(LogRunTest, SignalInFifoModeTakesTheNextWakeUpBeforeStopping) {
    FakeScanSource source(oneChannel({{1}, {2}, {3}, {4}, {5}, {6}}));
    source.paceBy(control.clock);
    // Scan n comes at n / 100 + 40 ms: at the stop, at 55 ms, scan 2 is converted, not yet handed on.
    source.runInfo = {adsapi::ComputerClockPacing, 1, 0.04};
    control.signalAt = control.clock + std::chrono::milliseconds(55);
    RunSettings settings;
    settings.rate = 100;
    decimalSeparator = ',';
    run(planOfOneChannel(), settings, source);
    EXPECT_EQ(source.stops, 1);
    EXPECT_EQ(body(), (QStringList{"0;1", "0,01;2", "0,02;3"})) << "one more scan than without a FIFO";
    EXPECT_EQ(control.pacing, adsapi::ComputerClockPacing);
    EXPECT_EQ(lines()[3], "Частота (скан/с);100;часы компьютера");
}

// A start condition that never held still leaves a file that says what it recorded.
TEST_F(LogRunTest, RunWithoutAScanWrittenLeavesTheHeader) {
    AcquisitionPlan plan = planOfOneChannel();
    plan.startWhen = Condition{{0}, Crossing::Direction::Rising, 9};
    FakeScanSource source(oneChannel({{1, 2, 3}}));
    control.stopAfter = 3;
    RunSettings settings;
    const RunOutcome outcome = run(plan, settings, source);
    EXPECT_EQ(lines().size(), 5);
    EXPECT_EQ(outcome.progress.scansWritten, 0);
}

TEST_F(LogRunTest, DriverFailureKeepsTheLinesBeforeIt) {
    // At 1 scan/s each read asks for one scan: the fourth read fails.
    FakeScanSource source(oneChannel({{1, 2}, {3}}));
    source.failAtRead = 4;
    RunSettings settings;
    settings.rate = 1;
    try {
        run(planOfOneChannel(), settings, source);
        FAIL() << "the failure went unnoticed";
    } catch (const LogError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Device detached")));
    }
    EXPECT_EQ(source.stops, 1);
    EXPECT_EQ(body(), (QStringList{"0;1", "1;2", "2;3"}));
}

TEST_F(LogRunTest, RefusedStartTakesBackTheEmptyFile) {
    FakeScanSource source(oneChannel({{1}}));
    source.failAtStart = true;
    EXPECT_THROW(run(planOfOneChannel(), RunSettings{}, source), LogError);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(path())));
}

TEST_F(LogRunTest, DelayWaitsBeforeTheStartAndASignalEndsIt) {
    // An hour, and a wait longer than the clock can count.
    for (const double delay : {3600.0, 1e30}) {
        FakeScanSource source(oneChannel({{1}}));
        control.signalAt = control.clock + std::chrono::seconds(1);
        RunSettings settings;
        settings.delay = delay;
        const RunOutcome outcome = run(planOfOneChannel(), settings, source);
        EXPECT_TRUE(outcome.stoppedBySignal) << delay;
        EXPECT_EQ(source.reads, 0) << delay;
        EXPECT_EQ(source.stops, 0) << delay;
        EXPECT_EQ(lines().size(), 5) << delay;
        // Counted from the run's start, not from the clock's own zero.
        EXPECT_LT(outcome.progress.elapsed, 60) << delay;
        QFile::remove(QFile::decodeName(path()));
    }
}

TEST(LogRunFullDisk, StopsWithOneLineKeepingEveryWholeLine) {
    kestrova::testing::SmallFileSystem disk(256LL * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().constData();
    // Endless scans of 8 channels, far more than the disk holds.
    AcquisitionPlan plan = planOfOneChannel();
    plan.channels.assign(8, {0, 4});
    plan.columns.clear();
    for (int i = 0; i < 8; ++i)
        plan.columns.push_back({i});
    plan.columnNames = QStringList(8, QStringLiteral("Канал 0 [±10 V] (В)"));
    std::deque<ScriptedRead> script;
    for (int read = 0; read < 200; ++read)
        script.push_back({std::vector<std::vector<float>>(500, std::vector<float>(8, -1.2345678f))});
    FakeScanSource source(std::move(script));
    FakeControl control;
    const QByteArray path = QFile::encodeName(disk.path() + QStringLiteral("/full.csv"));
    CsvLogWriter log(LogFile::create(path), plan.columns, '.');
    RunSettings settings;
    settings.rate = 1e6;
    try {
        runAcquisition(plan, settings, source, log, control);
        FAIL() << "the full disk went unnoticed";
    } catch (const LogError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("диск заполнен: запись в «")))
            << error.message().toStdString();
    }
    EXPECT_EQ(source.stops, 1);
    QFile written(QFile::decodeName(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    ASSERT_GT(text.size(), 100 * 1024);
    EXPECT_TRUE(text.endsWith("\r\n"));
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 5; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines[i].count(';'), 8) << "line " << i << " cut: " << lines[i].constData();
}

} // namespace
} // namespace kestrova::logger

namespace kestrova::logger {
namespace {

TEST(ScansIn, ScansWhoseTimeLiesBeforeTheEnd) {
    const struct {
        double seconds;
        double rate;
        std::int64_t scans;
    } rows[] = {
        {0.3, 10, 3},   // 0.3 × 10 is a hair above 3 in binary
        {0.25, 64, 16}, // exact
        {0.26, 64, 17}, // scan 16 at 0.25 s lies before the end
        {0.001, 10, 1}, // at least the first scan
        {3600, 3.00000030000003, 10800},
        // A device a hair faster than asked fits no extra scan in.
        {1, 3.00000030000003, 3},
        {10, 7.0000007000000695, 70},
        {0.255, 64, 16},
        {1e30, 1e6, std::numeric_limits<std::int64_t>::max()}, // no overflow
    };
    for (const auto& row : rows)
        EXPECT_EQ(scansIn(row.seconds, row.rate), row.scans) << row.seconds << " s at " << row.rate;
}

} // namespace
} // namespace kestrova::logger
