/*
 * Checks roundTicks() against a table of ranges, each row giving the bounds, a tick limit and the
 * ticks expected. Each row runs as a test of its own. Where a row expects no ticks, only the empty
 * result is checked, and its step and decimals are not compared.
 */
#include "axis_ticks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kestrova::plot {
namespace {

struct TickCase {
    const char* name;
    double low;
    double high;
    int maxCount;
    double step;
    int decimals;
    std::vector<double> values;
};

const TickCase tickCases[] = {
    {"WholeSeconds", 0, 10, 6, 2, 0, {0, 2, 4, 6, 8, 10}},
    {"StepOfFive", 0.1, 60, 8, 10, 0, {10, 20, 30, 40, 50, 60}},
    {"TenthsAcrossZeroHaveNoMinusZero", -0.31, 0.22, 6, 0.1, 1, {-0.3, -0.2, -0.1, 0, 0.1, 0.2}},
    {"Millivolts", 1.2341, 1.2389, 5, 0.001, 3, {1.235, 1.236, 1.237, 1.238}},
    {"LargeTimes", 99000, 100000, 4, 500, 0, {99000, 99500, 100000}},
    {"EmptyRange", 5, 5, 5, 1, 0, {}},
    {"TooFarFromZeroToTellTicksApart", 1e21, 1e21 + 1e5, 5, 20000, 0, {}},
    // The span of the widest range overflows a double; a subnormal span has no power of ten.
    {"WidestRangeOfDoubles",
     -std::numeric_limits<double>::max(),
     std::numeric_limits<double>::max(),
     4,
     1e308,
     0,
     {-1e308, 0, 1e308}},
    {"SubnormalSpan", 0, std::numeric_limits<double>::denorm_min(), 5, 1, 0, {}},
};

class RoundTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(RoundTicks, FallOnRoundValues) {
    const TickCase& c = GetParam();
    const AxisTicks ticks = roundTicks(c.low, c.high, c.maxCount);
    // Stops the test on a mismatch, since the loop below indexes both lists by the expected count.
    ASSERT_EQ(ticks.values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        // The tolerance follows the step: with ticks 0.1 apart, a value may be off by 1e-10.
        EXPECT_NEAR(ticks.values[i], c.values[i], c.step * 1e-9) << "tick " << i;
        // Negative zero compares equal to zero, so the check above cannot tell them apart; the
        // sign bit does.
        if (c.values[i] == 0) {
            EXPECT_FALSE(std::signbit(ticks.values[i])) << "a zero tick must not print as -0";
        }
    }
    if (!c.values.empty()) {
        EXPECT_DOUBLE_EQ(ticks.step, c.step);
        EXPECT_EQ(ticks.decimals, c.decimals);
    }
}

// Row names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Ranges, RoundTicks, ::testing::ValuesIn(tickCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::plot
