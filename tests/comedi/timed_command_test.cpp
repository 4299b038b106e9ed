/*
 * Checks how a scan rate, a channel list and a scan count become a comedi command, without opening
 * a device. Hand-made source masks play the part of two kinds of card, and timedCommand must pick
 * one trigger source from each mask. The helpers for the wake-up choice and the conversion period
 * are also checked directly at their limits.
 */
#include "card_fifo.h"
#include "timed_command.h"

#include <gtest/gtest.h>

namespace adsapi_comedi {
namespace {

// The sources as comedi_get_cmd_src_mask reports them.
comedi_cmd sourcesOf(unsigned int scanBegin, unsigned int convert) {
    comedi_cmd sources{};
    sources.start_src = TRIG_NOW | TRIG_EXT;
    sources.scan_begin_src = scanBegin;
    sources.convert_src = convert;
    sources.scan_end_src = TRIG_COUNT;
    sources.stop_src = TRIG_COUNT | TRIG_NONE;
    return sources;
}

// The first card can pace only its conversions, so the period depends on the channel count; the
// second can time whole scans.
const comedi_cmd Pci1713 = sourcesOf(TRIG_FOLLOW, TRIG_TIMER | TRIG_EXT);
const comedi_cmd ScanTimer = sourcesOf(TRIG_FOLLOW | TRIG_TIMER, TRIG_NOW | TRIG_TIMER);

TEST(TimedCommand, CarriesItsChannelListAndTimesTheConversionsOfACardWhoseScansFollow) {
    std::vector<unsigned int> chanlist(8, CR_PACK(0, 0, AREF_GROUND));
    const std::optional<comedi_cmd> command = timedCommand(Pci1713, 2, chanlist, 12500, 100);
    ASSERT_TRUE(command);
    // The command points into the caller's vector, which must therefore outlive it and not
    // reallocate.
    EXPECT_EQ(command->chanlist, chanlist.data()) << "never tested without its channel list";
    EXPECT_EQ(command->chanlist_len, 8u);
    EXPECT_EQ(command->subdev, 2u);
    EXPECT_EQ(command->start_src, TRIG_NOW);
    EXPECT_EQ(command->scan_begin_src, TRIG_FOLLOW);
    EXPECT_EQ(command->convert_src, TRIG_TIMER);
    // 12500 scans of 8 channels make 100,000 conversions per second, so 10000 ns each.
    EXPECT_EQ(command->convert_arg, 10000u) << "100,000 conversions per second";
    EXPECT_EQ(command->scan_end_arg, 8u);
    EXPECT_EQ(command->stop_src, TRIG_COUNT);
    EXPECT_EQ(command->stop_arg, 100u);
    EXPECT_EQ(command->flags & CMDF_WAKE_EOS, 0u) << "half the FIFO fills in 20 ms";
}

TEST(TimedCommand, UsesTheScanTimerWhereTheBoardHasOneAndRunsUntilStoppedWithoutACount) {
    std::vector<unsigned int> chanlist(2, CR_PACK(1, 0, AREF_GROUND));
    const std::optional<comedi_cmd> command = timedCommand(ScanTimer, 0, chanlist, 1000, 0);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->scan_begin_src, TRIG_TIMER);
    // The scan period ignores the channel count: 1000 scans per second give 1,000,000 ns, even
    // with two channels.
    EXPECT_EQ(command->scan_begin_arg, 1000000u);
    EXPECT_EQ(command->convert_src, TRIG_NOW);
    EXPECT_EQ(command->stop_src, TRIG_NONE);
    EXPECT_FALSE(timedCommand(sourcesOf(TRIG_FOLLOW, TRIG_EXT), 0, chanlist, 1000, 0))
        << "no timer to pace it";
}

TEST(TimedCommand, WakesAtEveryScanWhereHalfTheFifoWouldTakeOver50Ms) {
    // The limit is strict: 2048 samples take exactly 50 ms at 40960 per second, which doesn't wake
    // every scan, but 51.2 ms at 40000, which does.
    const struct {
        double samplesPerSecond;
        bool everyScan;
    } cases[] = {{10, true}, {40000, true}, {40960, false}, {100000, false}};
    for (const auto& row : cases)
        EXPECT_EQ(wakeEveryScan(row.samplesPerSecond), row.everyScan) << row.samplesPerSecond;
    std::vector<unsigned int> chanlist(1, CR_PACK(0, 0, AREF_GROUND));
    EXPECT_NE(timedCommand(Pci1713, 0, chanlist, 10, 5)->flags & CMDF_WAKE_EOS, 0u);
}

TEST(TimedCommand, ConversionPeriodIsCutDownSoAFasterRateIsNeverRoundedIntoTheCard) {
    // The period is 1e9 / (rate x conversions) with the fraction dropped: 100001 gives 9999.9, so
    // 9999. A rate of 0.2 would need 5e9 ns, more than a 32-bit unsigned int holds, and 0 has no
    // period, so both yield nullopt.
    const struct {
        double rate;
        unsigned int conversions;
        std::optional<unsigned int> period;
    } cases[] = {
        {100000, 1, 10000}, {50000, 2, 10000},      {12500, 8, 10000},
        {3125, 32, 10000},  {100001, 1, 9999}, // the card's test then refuses it
        {3, 1, 333333333},  {0.2, 1, std::nullopt}, {0, 1, std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(conversionPeriodNs(row.rate, row.conversions), row.period)
            << row.rate << " x " << row.conversions;
}

} // namespace
} // namespace adsapi_comedi
