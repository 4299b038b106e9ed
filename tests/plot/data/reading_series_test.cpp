/*
 * Checks that a reading series keeps readings in time order and gives the right statistics for a
 * run of them. The first test feeds random batches to the series and to a plain vector, sorts the
 * vector once at the end, and compares order before statistics, since a run means the same
 * readings only if both orders agree. The second spells out a small case with equal times by hand.
 */
#include "reading_series.h"

#include <gtest/gtest.h>
#include <random>

namespace kestrova::plot {
namespace {

// Reference answer for the half-open run begin..end, by adding each value in turn; equal ends
// leave the stats empty.
ValueStats bruteStats(const std::vector<Reading>& sorted, qsizetype begin, qsizetype end) {
    ValueStats stats;
    for (qsizetype i = begin; i < end; ++i)
        stats.add(sorted[static_cast<std::size_t>(i)].value);
    return stats;
}

// The levels must give the same min, max and sum as the readings themselves for any run,
// also after readings arrived out of order and the levels were rebuilt from the middle.
TEST(ReadingSeries, StatsOfAnyRunMatchTheReadings) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-10, 10);
    std::vector<Reading> all;
    ReadingSeries series;
    double time = 0;
    for (int batch = 0; batch < 300; ++batch) {
        std::vector<Reading> arriving;
        // Mixes long batches of 500 with short ones of 1 to 5: batch 8 brings 4 readings.
        const int count = batch % 7 == 0 ? 500 : 1 + batch % 5;
        for (int i = 0; i < count; ++i) {
            time += 0.1;
            // Every tenth batch holds a reading from the past, as a single reading can be.
            const double t = (batch % 10 == 3 && i == 0) ? time * 0.5 : time;
            arriving.push_back({t, value(random)});
        }
        series.append(arriving);
        all.insert(all.end(), arriving.begin(), arriving.end());
    }
    // Stability matters: readings of equal time must stay in order of arrival, as the series keeps
    // them.
    std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
    ASSERT_EQ(series.size(), static_cast<qsizetype>(all.size()));
    for (qsizetype i = 0; i < series.size(); ++i) {
        ASSERT_EQ(series.timeAt(i), all[static_cast<std::size_t>(i)].seconds);
        ASSERT_EQ(series.valueAt(i), all[static_cast<std::size_t>(i)].value);
    }
    // size() is included so that a run can end after the last reading.
    std::uniform_int_distribution<qsizetype> index(0, series.size());
    for (int i = 0; i < 2000; ++i) {
        qsizetype begin = index(random);
        qsizetype end = index(random);
        if (begin > end)
            std::swap(begin, end);
        const ValueStats expected = bruteStats(all, begin, end);
        const ValueStats got = series.stats(begin, end);
        ASSERT_EQ(got.count, expected.count) << begin << ".." << end;
        if (expected.empty())
            continue;
        ASSERT_EQ(got.min, expected.min) << begin << ".." << end;
        ASSERT_EQ(got.max, expected.max) << begin << ".." << end;
        ASSERT_NEAR(got.sum, expected.sum, 1e-9) << begin << ".." << end;
    }
}

TEST(ReadingSeries, ReadingsFromThePastGoBeforeLaterOnesAndAfterEqualTimes) {
    ReadingSeries series;
    const std::vector<Reading> first{{1, 10}, {2, 20}, {3, 30}};
    series.append(first);
    // Out of order within itself too: 21 must land after the 20 of the same time, and 5 must then
    // move to the front.
    const std::vector<Reading> late{{2, 21}, {0.5, 5}};
    series.append(late);
    const std::vector<double> times{0.5, 1, 2, 2, 3};
    const std::vector<double> values{5, 10, 20, 21, 30};
    ASSERT_EQ(series.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        EXPECT_EQ(series.timeAt(i), times[static_cast<std::size_t>(i)]);
        EXPECT_EQ(series.valueAt(i), values[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(series.stats(0, 5).min, 5);
    EXPECT_EQ(series.stats(0, 5).max, 30);
}

} // namespace
} // namespace kestrova::plot
