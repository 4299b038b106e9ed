/*
 * Samples waveforms at given times and builds them from a name and a list of numbers.
 */
#include "signal_generator.h"

#include <gtest/gtest.h>

namespace adsapi_sim {
namespace {

TEST(SignalGenerator, SineAndRampFollowElapsedTime) {
    // Swings by 2 around 1 at 0.5 Hz with no phase shift, so 0.5 s gives 1 + 2 * sin(pi / 2) = 3.
    const SineWave sine{2.0, 0.5, 1.0, 0.0};
    EXPECT_DOUBLE_EQ(sampleAt(sine, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(sampleAt(sine, 0.5), 3.0) << "a quarter of the 2 s period";
    EXPECT_NEAR(sampleAt(sine, 1.5), -1.0, 1e-12);

    // Climbs from -1 to 3 in 2 s; 5 s is 1 s into the third period, hence 1.
    const RampWave ramp{-1.0, 3.0, 2.0};
    EXPECT_DOUBLE_EQ(sampleAt(ramp, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(sampleAt(ramp, 2.0), -1.0) << "the ramp starts again after each period";
    EXPECT_DOUBLE_EQ(sampleAt(ramp, 5.0), 1.0);
    EXPECT_DOUBLE_EQ(sampleAt(ConstantWave{0.7}, 123.0), 0.7);
}

TEST(SignalGenerator, WaveformsAreChosenByName) {
    std::string error;
    EXPECT_TRUE(std::holds_alternative<RampWave>(*makeWaveform("ramp", {0, 1, 1}, error)));
    // Two numbers are enough for a sine, although SineWave has four fields.
    EXPECT_TRUE(std::holds_alternative<SineWave>(*makeWaveform("sine", {1, 1}, error)));
    EXPECT_FALSE(makeWaveform("ramp", {0, 1, 0}, error)) << "a ramp of period 0 divides by zero";
    EXPECT_FALSE(makeWaveform("Sine", {1, 1}, error)) << "names are case-sensitive";
}

} // namespace
} // namespace adsapi_sim
