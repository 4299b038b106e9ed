/*
 * Checks a log recording and a value column against answers worked out by plain means: bytes per
 * value, std::lower_bound and std::upper_bound over a vector of times, and a loop over raw values.
 * A test first fills its object by appending in order, then queries it by scan index, by time or
 * by a half-open run of indices. The random generators have fixed seeds, so a failing sequence
 * comes back on the next run with the same library.
 */
#include "log_recording.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace kestrova::plot {
namespace {

struct MemoryCase {
    const char* name;
    int columns;
    qsizetype scans;
    bool gapAfterEach;
    // A ceiling, not an expected figure: 30000 columns of one scan at 200 bytes each allow
    // 6,000,000 bytes in total, header included.
    double mostBytesPerValue;
};

// What a recording holds grows with its values: neither a wide header of few scans nor a gap
// after every scan may cost more than a few values' room each.
const MemoryCase memoryCases[] = {
    {"WideHeaderOfOneScan", 30000, 1, false, 200},
    {"WideHeaderOfTenScans", 2000, 10, false, 24},
    {"GapAfterEveryScan", 1, 200000, true, 16},
    {"NoGaps", 8, 200000, false, 6},
};

class LogMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(LogMemory, GrowsWithTheValuesHeld) {
    const MemoryCase& c = GetParam();
    log_format::LogDescription header;
    header.rate = 1000;
    header.columns.assign(std::size_t(c.columns), {QStringLiteral("Канал 0 [±10 V] (В)")});
    LogRecording log;
    log.start(header);
    const std::vector<float> values(std::size_t(c.columns), 0.5f);
    const std::vector<ValueFormat> written(std::size_t(c.columns), ValueFormat{',', 1});
    for (qsizetype i = 0; i < c.scans; ++i) {
        log.appendScan(values, written);
        if (c.gapAfterEach) {
            ASSERT_TRUE(log.appendGap(1));
        }
    }
    // The product counts values, not scans: 8 columns of 200000 scans make 1,600,000 values, so a
    // limit of 6 allows 9,600,000 bytes.
    const double perValue = double(log.memoryBytes()) / double(c.columns * c.scans);
    EXPECT_LE(perValue, c.mostBytesPerValue);
    // A gap of one scan after each scan makes scan i carry number 2 * i, so index 199999 has
    // number 399998. Each scan is then a run of its own, and as runEnd is exclusive, the run
    // holding index 100000 ends at 100001.
    if (c.gapAfterEach) {
        EXPECT_EQ(log.scanNumber(c.scans - 1), 2 * (c.scans - 1));
        EXPECT_EQ(log.runEnd(c.scans / 2), c.scans / 2 + 1);
        EXPECT_EQ(log.lowerBound(log.timeAt(c.scans / 2)), c.scans / 2);
    }
}

// The case name becomes part of the test's name, where gtest takes only letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Recordings, LogMemory, ::testing::ValuesIn(memoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Times from scan numbers must bound like the times themselves, also for a rate that is no
// round number and with gaps of every size.
TEST(LogRecordingTimes, BoundsMatchTheTimesOfEveryScan) {
    log_format::LogDescription header;
    header.rate = 333.333;
    header.columns = {{QStringLiteral("Канал 0 [±10 V] (В)")}};
    LogRecording log;
    log.start(header);
    std::mt19937 random(11);
    const float value = 0;
    const ValueFormat written{',', 1};
    for (int i = 0; i < 5000; ++i) {
        // About one scan in 97 follows a gap. The added 1 keeps its length within 1 to 400, never
        // zero.
        if (random() % 97 == 0)
            log.appendGap(1 + random() % 400);
        log.appendScan({&value, 1}, {&written, 1});
    }
    std::vector<double> times;
    for (qsizetype i = 0; i < log.size(); ++i)
        times.push_back(log.timeAt(i));
    // The standard searches below need sorted input, so unsorted times must end the test here.
    ASSERT_TRUE(std::is_sorted(times.begin(), times.end()));
    std::uniform_real_distribution<double> anyTime(-1, times.back() + 1);
    // Exact scan times tell the two bounds apart: with distinct times, times[1234] gives 1234 for
    // the lower and 1235 for the upper, while a moment later both give 1235. The huge values must
    // give 0 and size().
    std::vector<double> probes{times.front(), times.back(), times[1234], times[1234] + 1e-12, -1e300, 1e300};
    for (int k = 0; k < 2000; ++k)
        probes.push_back(anyTime(random));
    for (const double t : probes) {
        const auto lower = std::lower_bound(times.begin(), times.end(), t) - times.begin();
        const auto upper = std::upper_bound(times.begin(), times.end(), t) - times.begin();
        ASSERT_EQ(log.lowerBound(t), lower) << "at " << t;
        ASSERT_EQ(log.upperBound(t), upper) << "at " << t;
    }
}

// The blocks must give the same extremes and sums as the values themselves for any run.
TEST(ValueColumnStats, MatchTheValuesForAnyRun) {
    ValueColumn column;
    std::vector<float> values;
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0, 3);
    for (int i = 0; i < 70000; ++i) {
        values.push_back(noise(random) + float(i % 1000) * 0.01f);
        column.append(values.back());
    }
    std::uniform_int_distribution<qsizetype> anywhere(0, qsizetype(values.size()));
    // Chosen to fall on and beside powers of two: 63..65 crosses 64, and 511..4097 starts one
    // before 512 and ends one after 4096.
    std::vector<std::pair<qsizetype, qsizetype>> runs{
        {0, 70000}, {0, 64}, {63, 65}, {511, 4097}, {4096, 8192}};
    for (int k = 0; k < 300; ++k) {
        // The range includes size(), so a run can reach the last value; two equal draws make an
        // empty run.
        const qsizetype a = anywhere(random);
        const qsizetype b = anywhere(random);
        runs.emplace_back(std::min(a, b), std::max(a, b));
    }
    for (const auto& [begin, end] : runs) {
        ValueStats expected;
        for (qsizetype i = begin; i < end; ++i)
            expected.add(values[std::size_t(i)]);
        const ValueStats got = column.stats(begin, end);
        ASSERT_EQ(got.count, expected.count) << begin << ".." << end;
        // An empty run has no extremes to compare; its count has already been checked.
        if (expected.empty())
            continue;
        ASSERT_EQ(got.min, expected.min) << begin << ".." << end;
        ASSERT_EQ(got.max, expected.max) << begin << ".." << end;
        // Adding in another order rounds differently, so the allowance grows with the run: 7e-4
        // for all 70000 values. Extremes are picked, not computed, and must match exactly.
        ASSERT_NEAR(got.sum, expected.sum, 1e-9 * double(end - begin) * 10) << begin << ".." << end;
    }
}

} // namespace
} // namespace kestrova::plot
