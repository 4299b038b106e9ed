// The run's own clock, on a fake one that only the run's waits move on: when it wakes, when it
// writes, and what it makes of a card whose scans stop coming.

#include "fake_scan_source.h"
#include "log_run.h"
#include "log_writer.h"

#include <gtest/gtest.h>

namespace kestrova::logger {
namespace {

using testing::FakeControl;
using testing::FakeScanSource;
using testing::ScriptedRead;
using Clock = RunControl::Clock;
using std::chrono::milliseconds;

// A log that notes, at each write, the clock and the scans it hands on.
class WriteTimes final : public LogWriter {
public:
    struct Write {
        Clock::time_point at;
        std::vector<std::int64_t> scans;
    };

    explicit WriteTimes(const Clock::time_point& clock) : clock_(clock) {}

    void begin(const log_format::LogDescription&) override {}
    void scan(std::int64_t scan, const float*) override { pending_.push_back(scan); }
    void gap(std::int64_t, std::int64_t) override {}
    std::size_t pendingBytes() const override { return pending_.size(); }
    void write() override { writes.push_back({clock_, std::exchange(pending_, {})}); }
    void finish() override { finished = true; }
    void removeIfEmpty() override {}
    LogFile::End ended() const override { return LogFile::End::Open; }
    std::int64_t scansDropped() const override { return 0; }
    std::int64_t size() const override { return 0; }
    const QString& name() const override { return name_; }

    std::vector<Write> writes;
    bool finished = false;

private:
    const Clock::time_point& clock_;
    std::vector<std::int64_t> pending_;
    QString name_ = QStringLiteral("fake");
};

AcquisitionPlan planOfOneChannel() {
    AcquisitionPlan plan;
    plan.boardName = QStringLiteral("PCI-1713");
    plan.channels = {{0, 0}};
    plan.columns = {{0}};
    plan.columnNames = {QStringLiteral("Канал 0 [±5 V] (В)")};
    return plan;
}

std::deque<ScriptedRead> constantScans(std::int64_t scans) {
    ScriptedRead read;
    read.scans.assign(static_cast<std::size_t>(scans), {1.5f});
    return {read};
}

double seconds(Clock::duration time) {
    return std::chrono::duration<double>(time).count();
}

struct PaceCase {
    const char* what;
    double rate;
    double hold; // seconds from a scan's time until the device hands it on
};

void PrintTo(const PaceCase& row, std::ostream* out) {
    *out << row.what;
}

class RunClock : public ::testing::TestWithParam<PaceCase> {};

// A SIGKILL loses at most what waits: a scan is in the file at most one tick of the 50 ms write
// clock after the device hands it on, and no tick has two writes.
TEST_P(RunClock, WritesEachScanWithinATickOfItsArrivalAndAtMostOnceATick) {
    const PaceCase& row = GetParam();
    const auto scans = static_cast<std::int64_t>(row.rate);
    FakeControl control;
    FakeScanSource source(constantScans(scans));
    source.paceBy(control.clock);
    source.runInfo.longestHoldSeconds = row.hold;
    WriteTimes log(control.clock);
    RunSettings settings;
    settings.rate = row.rate;
    settings.scans = scans;
    runAcquisition(planOfOneChannel(), settings, source, log, control);

    std::int64_t written = 0;
    double latest = 0;
    for (std::size_t w = 0; w < log.writes.size(); ++w) {
        const WriteTimes::Write& write = log.writes[w];
        if (w > 0) {
            EXPECT_GT(write.at.time_since_epoch() / milliseconds(50),
                      log.writes[w - 1].at.time_since_epoch() / milliseconds(50))
                << "two writes in one tick, at " << seconds(write.at.time_since_epoch()) << " s";
        }
        for (const std::int64_t scan : write.scans)
            latest =
                std::max(latest, seconds(write.at.time_since_epoch()) - static_cast<double>(scan) / row.rate);
        written += static_cast<std::int64_t>(write.scans.size());
    }
    EXPECT_EQ(written, scans) << "every scan in a write of its own tick";
    EXPECT_LE(latest, row.hold + 0.05 + 0.002) << "s from a scan's time to its write";
}

// With the threshold of the comedi library's wake-ups, its longest hold (50 ms) and the write
// clock stay within 100 ms.
INSTANTIATE_TEST_SUITE_P(
    Rates, RunClock,
    ::testing::Values(PaceCase{"10 scans per second", 10, 0}, PaceCase{"100 scans per second", 100, 0},
                      PaceCase{"1000 scans per second", 1000, 0},
                      PaceCase{"a wake-up at every scan just below the threshold", 40959, 0},
                      PaceCase{"half the FIFO at the threshold", 40960, 2048.0 / 40960},
                      PaceCase{"half the FIFO at the card's full rate", 100000, 0.02048},
                      PaceCase{"eight conversions one after another over a scan at 1 scan/s", 1, 0.875}));

// Idle, the run sleeps until a scan can have come, and at most at every tick of its write clock.
TEST(RunClockWakeUps, ComeOnlyAsOftenAsScansCan) {
    const struct {
        double rate;
        double seconds;
    } rows[] = {{0.5, 20}, {1, 10}, {10, 4}, {100, 4}, {1000, 2}};
    for (const auto& row : rows) {
        FakeControl control;
        FakeScanSource source(constantScans(static_cast<std::int64_t>(row.rate * row.seconds)));
        source.paceBy(control.clock);
        WriteTimes log(control.clock);
        RunSettings settings;
        settings.rate = row.rate;
        settings.duration = row.seconds;
        runAcquisition(planOfOneChannel(), settings, source, log, control);
        // Once a second at the least, for the progress line and a card that has stopped.
        const double wakeUps = row.seconds * std::max(1.0, std::min(row.rate, 20.0));
        EXPECT_LE(control.waits, wakeUps + 2) << row.rate << " scans/s";
        EXPECT_GE(control.waits, wakeUps - 2) << row.rate << " scans/s";
    }
}

struct SilenceCase {
    const char* what;
    adsapi::StreamPacing pacing;
    double hold;
    double saidAt; // seconds into the run, or below 0 for never
};

void PrintTo(const SilenceCase& row, std::ostream* out) {
    *out << row.what;
}

class SilentCard : public ::testing::TestWithParam<SilenceCase> {};

// 10 scans per second, and none after the fifth: the card's interrupts have stopped. Stopped at
// 8 s, by a signal.
TEST_P(SilentCard, IsSaidOnceTwoSecondsPastItsHoldAndTheSummaryCountsTheScansThatWereDue) {
    const SilenceCase& row = GetParam();
    FakeControl control;
    FakeScanSource source(constantScans(100));
    source.paceBy(control.clock);
    source.runInfo = {row.pacing, 1, row.hold};
    source.silentFrom = 5;
    control.signalAt = Clock::time_point{} + std::chrono::seconds(8);
    WriteTimes log(control.clock);
    RunSettings settings;
    settings.rate = 10;
    const RunOutcome outcome = runAcquisition(planOfOneChannel(), settings, source, log, control);
    EXPECT_TRUE(outcome.stoppedBySignal);
    EXPECT_EQ(outcome.progress.scansWritten, 5);
    if (row.saidAt < 0) {
        EXPECT_TRUE(control.overdue.empty());
        EXPECT_EQ(outcome.scansMissing, 0);
        return;
    }
    ASSERT_EQ(control.overdue.size(), 1u) << "said once";
    // At the first tick of the write clock past the grace, with the time since the last scan.
    EXPECT_GT(control.overdue[0].at, row.saidAt);
    EXPECT_LE(control.overdue[0].at, row.saidAt + 0.05);
    EXPECT_NEAR(control.overdue[0].seconds, control.overdue[0].at - 0.401 - row.hold, 1e-6);
    // Due by 8 s less 0.1 s, each scan at its time and hold: scans 0 to 78 for no hold.
    const auto due = static_cast<std::int64_t>((7.9 - row.hold - 0.001) * 10) + 1;
    EXPECT_EQ(outcome.scansDue, due);
    EXPECT_EQ(outcome.scansMissing, due - 5);
}

// The fifth scan, the last that came, was read at 0.4 s and its hold: the silence is said 2 s
// after the sixth could have come.
INSTANTIATE_TEST_SUITE_P(
    Interrupts, SilentCard,
    ::testing::Values(SilenceCase{"card-timed, a wake-up at every scan", adsapi::DeviceClockPacing, 0, 2.5},
                      SilenceCase{"card-timed, half the FIFO", adsapi::DeviceClockPacing, 0.5, 3.0},
                      SilenceCase{"the computer's clock pacing: its scans are lost, never silent",
                                  adsapi::ComputerClockPacing, 0, -1}));

TEST(SilentCardCounted, EndsWhenEveryScanOfTheRunIsOverdue) {
    FakeControl control;
    FakeScanSource source(constantScans(20));
    source.paceBy(control.clock);
    source.silentFrom = 5;
    // One that waits on is ended here.
    control.signalAt = Clock::time_point{} + std::chrono::seconds(60);
    WriteTimes log(control.clock);
    RunSettings settings;
    settings.rate = 10;
    settings.scans = 20;
    const RunOutcome outcome = runAcquisition(planOfOneChannel(), settings, source, log, control);
    EXPECT_FALSE(outcome.stoppedBySignal);
    EXPECT_EQ(outcome.scansDue, 20);
    EXPECT_EQ(outcome.scansMissing, 15);
    // Its last scan was due at 1.9 s: two seconds later, at the next wake-up.
    EXPECT_GE(control.seconds(), 3.9);
    EXPECT_LE(control.seconds(), 5.0);
    EXPECT_EQ(source.stops, 1);
}

} // namespace
} // namespace kestrova::logger
