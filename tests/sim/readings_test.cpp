/*
 * Takes single voltage readings from a simulated board through the driver interface and checks
 * clipping, quantising and the course of time. Tests describe a board or take the built-in
 * defaults, put that setup in force and only then open a device, since the readings belong to the
 * opened handle. Time advances by a fixed step per reading where a test sets one, and with the
 * clock otherwise.
 */
#include "stand_in.h"
#include "support/sim_driver.h"

#include <cmath>
#include <gmock/gmock.h>
#include <thread>

namespace kestrova::testing {
namespace {

using Readings = StandIn;

// Gain codes of the measurable board.
constexpr std::int16_t Bipolar10 = 4, Bipolar5 = 0, Bipolar0625 = 3, Unipolar5 = 17, Unipolar125 = 19;

struct ConverterCase {
    const char* fault;
    std::int16_t gain;
    double volts;
    float expected;
};

// A range is cut into 4096 steps counted from its bottom. For 3.3 V in the 20 V range, 13.3 / (20
// / 4096) = 2723.84 rounds to code 2724, which reads back as 3.30078125 V. The top code is 4095,
// so 12 V gives one step less than 10 V.
TEST_F(Readings, AreClippedToTheGainsRangeAndQuantisedToTwelveBitsOfIt) {
    const ConverterCase cases[] = {
        {"not rounded to the nearest step of 20 V / 4096", Bipolar10, 3.3, 3.30078125f},
        {"above the range not held at the top code", Bipolar10, 12.0, 9.9951171875f},
        {"below the range not held at the bottom code", Bipolar10, -12.0, -10.0f},
        {"a narrow range not using its own finer step", Bipolar0625, 0.3, 0.29998779296875f},
        {"zero not exact in a bipolar range", Bipolar5, 0.0, 0.0f},
        {"negative input not clipped to 0 in a unipolar range", Unipolar5, -3.0, 0.0f},
        {"a unipolar range's top not one step below its end", Unipolar5, 7.0, 4.998779296875f},
    };
    for (const ConverterCase& row : cases) {
        SimDevice board = SimDriver::measurableBoard(0);
        board.signalsOf = {{std::nullopt, "constant", {row.volts}}};
        SimDriver sim;
        sim.devices({board}).apply();
        // Exact comparison works because the expected values are binary fractions that a float
        // holds without rounding.
        EXPECT_EQ(read(open(0), 9, row.gain), row.expected) << row.fault;
    }
}

// 1.2345 is no whole number of steps, so equality shows that this voltage skips quantising. It is
// still clipped, and to the very end of the range: 0.625, not one step below.
TEST_F(Readings, ConstantVoltageOfTheHelperIsReadExactlyWithinTheRange) {
    SimDevice board = SimDriver::measurableBoard(0);
    board.constantVoltage = 1.2345f;
    SimDriver sim;
    sim.devices({board}).apply();
    const adsapi::Handle handle = open(0);
    EXPECT_EQ(read(handle, 0, Bipolar10), 1.2345f);
    EXPECT_EQ(read(handle, 31, Bipolar10), 1.2345f);
    EXPECT_EQ(read(handle, 0, Unipolar125), 1.2345f);
    EXPECT_EQ(read(handle, 0, Bipolar0625), 0.625f);
}

TEST_F(Readings, FixedTimeStepAdvancesPerReadingFromEachOpen) {
    SimDevice board = SimDriver::measurableBoard(0);
    board.gains = {{1, "raw"}};
    board.signalsOf = {{2, "ramp", {0.0, 1.0, 1.0}}, {std::nullopt, "constant", {-4.0}}};
    SimDriver sim;
    sim.devices({board}).timeStep(0.25).apply();
    const adsapi::Handle handle = open(0);
    std::vector<float> ramp;
    for (int i = 0; i < 5; ++i)
        ramp.push_back(read(handle, 2, 1));
    // The fifth reading falls at 4 * 0.25 = 1 s, a full period, so the ramp is back at 0.
    EXPECT_THAT(ramp, ::testing::ElementsAre(0.0f, 0.25f, 0.5f, 0.75f, 0.0f));
    EXPECT_EQ(read(handle, 3, 1), -4.0f) << "channels without a signal of their own take the '*' signal";
    EXPECT_EQ(read(open(0), 2, 1), 0.0f) << "a new open starts at time 0";
}

TEST_F(Readings, DefaultSignalsDifferPerChannelAndRepeatExactly) {
    SimDriver sim;
    sim.devices({SimDriver::measurableBoard(0)}).timeStep(0.5).apply();
    // Opens a handle of its own for each sequence, so that all of them start at time 0 and differ
    // only by channel.
    auto sequence = [&](std::int16_t channel) {
        const adsapi::Handle handle = open(0);
        std::vector<float> values;
        for (int i = 0; i < 6; ++i)
            values.push_back(read(handle, channel, Bipolar10));
        return values;
    };
    std::set<std::vector<float>> distinct;
    for (std::int16_t channel = 0; channel < 32; ++channel)
        distinct.insert(sequence(channel));
    EXPECT_EQ(distinct.size(), 32u);
    EXPECT_EQ(sequence(7), sequence(7));
    // The limit lies below the top code's 9.9951 V, so a clipped signal would fail here.
    for (const float value : sequence(31))
        EXPECT_LT(std::abs(value), 9.99f) << "the default signals stay inside the widest range";
}

TEST_F(Readings, FollowTheClockWithoutATimeStep) {
    auto sim = SimDriver::builtInDefaults();
    const adsapi::Handle handle = open(0);
    const float first = read(handle, 5, Bipolar10);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const float later = read(handle, 5, Bipolar10);
    EXPECT_NE(first, later);
    // Undoes the conversion: volts = code * 20 / 4096 - 10, so the result must be a whole code.
    const double steps = (later + 10.0) / (20.0 / 4096);
    EXPECT_EQ(steps, std::round(steps)) << "readings are whole 12-bit steps";
}

} // namespace
} // namespace kestrova::testing
