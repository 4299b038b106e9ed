/*
 * Checks the arithmetic between scan rates and comedi's timer arguments, in both directions. A
 * requested rate becomes a period in whole nanoseconds, and a filled command gives back its scan
 * period and the spacing of its conversions. The last test works out which scan a restarted
 * command begins with. The functions are called with plain values and hand-filled commands, so no
 * device is opened.
 */
#include "adsapi_stream.h"
#include "scan_timing.h"

#include <gtest/gtest.h>
#include <limits>

namespace adsapi_comedi {
namespace {

TEST(ScanTiming, PeriodIsTheNearestNanosecondsAndOnlyWhatTheTimerArgumentHolds) {
    // An empty period means the rate cannot be used. At 3 scans/s, 333333333.3 ns rounds to
    // 333333333; 0.25 gives 4000000000, still below the 32-bit limit of 4294967295, while 0.2
    // would need 5000000000.
    const struct {
        double rate;
        std::optional<unsigned int> period;
    } cases[] = {
        {100000, 10000},
        {12500, 80000},
        {3, 333333333},
        {0.25, 4000000000u},
        {0.2, std::nullopt}, // 5 s: beyond 32 bits of nanoseconds
        {1e9, 1},
        {3e9, std::nullopt}, // rounds to 0 ns
        {0, std::nullopt},
        {-10, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(scanPeriodNs(row.rate), row.period) << row.rate << " scans/s";
}

TEST(ScanTiming, CommandsPeriodIsItsScanTimerOrItsConversionsOfAllChannels) {
    comedi_cmd timed{};
    timed.scan_begin_src = TRIG_TIMER;
    timed.scan_begin_arg = 80000;
    timed.convert_src = TRIG_TIMER;
    timed.convert_arg = 1000;
    timed.chanlist_len = 8;
    EXPECT_EQ(commandScanPeriodNs(timed), 80000.0) << "the scan timer, not the conversions";

    comedi_cmd following = timed;
    following.scan_begin_src = TRIG_FOLLOW;
    following.scan_begin_arg = 0;
    // With scans that follow each other, the period is the conversion time of the whole list: 8
    // channels of 2500 ns make 20000 ns.
    following.convert_arg = 2500;
    EXPECT_EQ(commandScanPeriodNs(following), 20000.0) << "scans that follow each other";

    comedi_cmd external = following;
    external.convert_src = TRIG_EXT;
    EXPECT_EQ(commandScanPeriodNs(external), std::nullopt) << "no timer sets the rate";
}

// A scan's conversions follow the conversion timer, or come at once, or at no time a timer sets.
TEST(ScanTiming, ConversionIntervalIsTheConversionTimersPeriod) {
    comedi_cmd command{};
    command.scan_begin_src = TRIG_FOLLOW;
    command.convert_src = TRIG_TIMER;
    command.convert_arg = 1250000;
    EXPECT_DOUBLE_EQ(conversionIntervalSeconds(command), 0.00125);
    command.scan_begin_src = TRIG_TIMER;
    command.convert_arg = 10000;
    EXPECT_DOUBLE_EQ(conversionIntervalSeconds(command), 1e-5);
    command.convert_src = TRIG_NOW;
    EXPECT_EQ(conversionIntervalSeconds(command), 0.0);
    command.convert_src = TRIG_EXT;
    EXPECT_EQ(conversionIntervalSeconds(command), kestrova::adsapi::UntimedConversions);
}

TEST(ScanTiming, RestartedCommandTakesTheNextPeriodAndLosesAtLeastOneScan) {
    // The time times the rate is rounded up to a whole scan: 0.1003 s at 1000 scans/s is 100.3, so
    // 101. In the last case 49.5 gives only 50, and the result is raised to 51, one past the first
    // argument.
    EXPECT_EQ(scanAfterRestart(50, 0.1, 1000), 100);
    EXPECT_EQ(scanAfterRestart(50, 0.1003, 1000), 101) << "a scan part way through is not taken";
    EXPECT_EQ(scanAfterRestart(50, 0.0495, 1000), 51) << "the scan that did not fit is lost";
}

} // namespace
} // namespace adsapi_comedi
