#include "decimation.h"
#include "log_channel_trace.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace kestrova::plot {
namespace {

struct Extremes {
    double min = INFINITY;
    double max = -INFINITY;
    int points = 0;
};

int columnOf(double seconds, TimeRange range, int columns) {
    const double offset = std::floor((seconds - range.first) / (range.span() / columns));
    return static_cast<int>(std::clamp(offset, 0.0, columns - 1.0));
}

class Decimation : public ::testing::Test {
protected:
    void fill(int count, double step) {
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0, 1);
        std::vector<Reading> readings;
        for (int i = 0; i < count; ++i)
            readings.push_back({i * step, std::sin(i * 0.001) + noise(random)});
        series_.append(readings);
    }

    ReadingSeries series_;
};

TEST_F(Decimation, KeepsEveryColumnsMinimumAndMaximumAndAtMostTwoPoints) {
    fill(100000, 0.1);
    for (const TimeRange range : {TimeRange{0, 9999.9}, TimeRange{1234.56, 2345.67}, TimeRange{50, 51.5}}) {
        for (const int columns : {1, 7, 640, 1913}) {
            std::map<int, Extremes> expected;
            const qsizetype first = series_.lowerBound(range.first);
            const qsizetype end = series_.upperBound(range.last);
            for (qsizetype i = first; i < end; ++i) {
                Extremes& e = expected[columnOf(series_.timeAt(i), range, columns)];
                e.min = std::min(e.min, series_.valueAt(i));
                e.max = std::max(e.max, series_.valueAt(i));
            }
            std::map<int, Extremes> drawn;
            for (const Reading& p : decimate(series_, range, columns)) {
                if (p.seconds < range.first || p.seconds > range.last)
                    continue; // the neighbours that lead the line to the edges
                Extremes& e = drawn[columnOf(p.seconds, range, columns)];
                e.min = std::min(e.min, p.value);
                e.max = std::max(e.max, p.value);
                ++e.points;
            }
            ASSERT_EQ(drawn.size(), expected.size()) << columns << " columns";
            for (const auto& [column, e] : expected) {
                SCOPED_TRACE(::testing::Message() << columns << " columns, column " << column);
                ASSERT_EQ(drawn[column].min, e.min);
                ASSERT_EQ(drawn[column].max, e.max);
                ASSERT_LE(drawn[column].points, 2);
            }
        }
    }
}

TEST_F(Decimation, KeepsSparseReadingsWhereTheyAreAndLeadsTheLineToTheEdges) {
    fill(100, 1);
    const auto points = decimate(series_, {10.5, 20.5}, 800);
    // Readings 10 to 21: 11 to 20 lie within, 10 and 21 lead the line to the edges.
    ASSERT_EQ(points.size(), 12u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].seconds, series_.timeAt(static_cast<qsizetype>(10 + i)));
        EXPECT_EQ(points[i].value, series_.valueAt(static_cast<qsizetype>(10 + i)));
    }
}

TEST_F(Decimation, KeepsReadingsThatRoundingPutsPastTheirColumnsEdge) {
    // One reading on each column boundary; for some of them the boundary computed from the
    // column number lands exactly on the reading that floor() put into the column before.
    const TimeRange range{0, 8.966812501908722};
    const int columns = 830;
    std::vector<Reading> readings;
    for (int i = 0; i <= columns; ++i)
        readings.push_back({i * (range.span() / columns), static_cast<double>(i % 3)});
    series_.append(readings);
    EXPECT_EQ(decimate(series_, range, columns).size(), readings.size());
}

// Each column of more than two readings is a stroke between its extremes; the stroke starts at
// the one nearer the point before it, so that the line joining them stays short.
TEST_F(Decimation, StartsEachColumnAtTheExtremeNearerTheLineSoFar) {
    const std::vector<Reading> readings{{0.25, 1}, {0.5, 0},  {0.75, 2}, {1.25, -5}, {1.5, 1},
                                        {1.75, 4}, {2.25, 3}, {2.5, -1}, {2.75, 2}};
    series_.append(readings);
    const auto points = decimate(series_, {0, 3}, 3);
    // The first column follows no point: its greatest comes first.
    const std::vector<Reading> expected{{0.5, 2}, {0.5, 0}, {1.5, 4}, {1.5, -5}, {2.5, -1}, {2.5, 3}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].seconds, expected[i].seconds) << "point " << i;
        EXPECT_EQ(points[i].value, expected[i].value) << "point " << i;
    }
}

// No readings, no columns or a range of no width: nothing to draw, and nothing divided by zero.
TEST_F(Decimation, DrawsNothingWithoutReadingsColumnsOrAWidth) {
    const ReadingSeries none;
    fill(100, 0.1);
    const struct {
        const char* name;
        const ReadingSeries& series;
        TimeRange range;
        int columns;
    } rows[] = {
        {"no readings", none, {0, 10}, 100},          {"no columns", series_, {0, 10}, 0},
        {"columns below none", series_, {0, 10}, -3}, {"a range of no width", series_, {5, 5}, 100},
        {"a range backwards", series_, {8, 2}, 100},  {"a range of NaN", series_, {NAN, 10}, 100},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(decimate(row.series, row.range, row.columns).empty()) << row.name;
}

// Following a measurement works out only the last column again; the points must be the same
// as when everything is worked out anew, whether the new readings fall within the range, in
// its last column or beyond it.
TEST_F(Decimation, KeptPointsGrowAsIfWorkedOutAnew) {
    Decimator kept;
    const TimeRange range{10, 500};
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 1);
    double time = 0;
    for (int step = 0; step < 400; ++step) {
        std::vector<Reading> arriving;
        for (int i = 0; i < 1 + step % 9; ++i)
            arriving.push_back({time += 0.3, noise(random)});
        series_.append(arriving);
        const auto& got = kept.points(series_, range, 333);
        const auto expected = decimate(series_, range, 333);
        ASSERT_EQ(got.size(), expected.size()) << "after " << series_.size() << " readings";
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].seconds, expected[i].seconds) << "point " << i << " after " << series_.size();
            ASSERT_EQ(got[i].value, expected[i].value) << "point " << i << " after " << series_.size();
        }
    }
    // A reading from the past changes what came before: everything is worked out again.
    const std::vector<Reading> late{{20.05, 100}};
    series_.append(late);
    const auto& got = kept.points(series_, range, 333);
    EXPECT_NE(std::find_if(got.begin(), got.end(), [](const Reading& p) { return p.value == 100; }),
              got.end());
}

// A gap after every scan: the points stay a few per column whatever the number of runs, keep
// each column's extremes, and never join a column's runs to the next column's.
TEST(GapHeavyDecimation, KeepsAFewPointsPerColumnAndEveryExtreme) {
    log_format::LogDescription header;
    header.rate = 1000;
    header.columns = {{QStringLiteral("Канал 0 [±10 V] (В)")}};
    LogRecording log;
    log.start(header);
    const ValueFormat written{',', 1};
    for (int i = 0; i < 100000; ++i) {
        const float value = float(std::sin(i * 0.001) + (i % 7) * 0.1);
        log.appendScan({&value, 1}, {&written, 1});
        log.appendGap(1);
    }
    const LogChannelTrace trace(log, 0);
    const TimeRange range{0, trace.timeAt(trace.size() - 1)};
    const int columns = 500;
    const auto points = decimate(trace, range, columns);
    EXPECT_LE(points.size(), std::size_t(columns) * 4) << "a point and a break for every run";
    std::map<int, Extremes> expected;
    for (qsizetype i = 0; i < trace.size(); ++i) {
        Extremes& e = expected[columnOf(trace.timeAt(i), range, columns)];
        e.min = std::min(e.min, trace.valueAt(i));
        e.max = std::max(e.max, trace.valueAt(i));
    }
    std::map<int, Extremes> drawn;
    for (std::size_t p = 0; p < points.size(); ++p) {
        if (Decimator::isBreak(points[p]))
            continue;
        Extremes& e = drawn[columnOf(points[p].seconds, range, columns)];
        e.min = std::min(e.min, points[p].value);
        e.max = std::max(e.max, points[p].value);
        // Two points in a row are joined by the line: never across a column's gaps.
        if (p > 0 && !Decimator::isBreak(points[p - 1])) {
            EXPECT_EQ(columnOf(points[p - 1].seconds, range, columns),
                      columnOf(points[p].seconds, range, columns))
                << "joined across gaps at point " << p;
        }
    }
    EXPECT_EQ(drawn.size(), expected.size());
    for (const auto& [column, e] : expected) {
        EXPECT_EQ(drawn[column].min, e.min) << "column " << column;
        EXPECT_EQ(drawn[column].max, e.max) << "column " << column;
    }
}

} // namespace
} // namespace kestrova::plot
