#include "stand_in.h"
#include "support/sim_driver.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <set>

namespace kestrova::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using DefaultConfiguration = StandIn;
using ConfiguredTable = StandIn;

TEST_F(DefaultConfiguration, OffersAMeasurableBoardADemoBoardAndABoardWithModules) {
    auto sim = SimDriver::builtInDefaults();
    adsapi::DeviceListEntry table[256]{};
    std::int16_t written = 0;
    ASSERT_EQ(api.deviceGetList(table, 255, &written), 0);
    std::int16_t count = 0;
    ASSERT_EQ(api.deviceGetNumOfList(&count), 0);
    ASSERT_EQ(count, 3);

    EXPECT_EQ(fieldText(table[0].deviceName), "PCI-1713 I/O=E800H");
    EXPECT_EQ(table[0].subDeviceCount, 0);
    EXPECT_THAT(fieldText(table[1].deviceName), HasSubstr("DEMO"));
    EXPECT_EQ(table[2].subDeviceCount, 2);

    adsapi::DeviceListEntry modules[2]{};
    // Asks by the device's number, not by its position in the list, since the two need not agree:
    // other tests configure a single device with number 7 or 3.
    ASSERT_EQ(api.deviceGetSubList(table[2].deviceNumber, modules, 2, &written), 0);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(fieldText(modules[0].deviceName), "ADAM-4017 Address=01H");
    EXPECT_EQ(fieldText(modules[1].deviceName), "ADAM-4018 Address=02H");
}

TEST_F(DefaultConfiguration, BoardHasTheCardsChannelsAndNineRangesLikeTheTestBoard) {
    auto sim = SimDriver::builtInDefaults();
    const adsapi::FeatureBlock block = features(open(0));
    EXPECT_EQ(block.channelCountA, 32);
    EXPECT_EQ(block.channelCountB, 16);
    // Must stop the test on failure, because the count bounds the loop that reads the gain list.
    ASSERT_EQ(block.gainCount, 9);

    std::vector<std::string> labels;
    std::set<std::int16_t> codes;
    for (int i = 0; i < block.gainCount; ++i) {
        labels.push_back(fieldText(block.gainList[i].label));
        codes.insert(block.gainList[i].gainCode);
    }
    // A hex escape in C++ takes in every hex digit that follows, so "\xB110 V" in one piece would
    // swallow the 10. Ending the literal after \xB1, the plus-minus sign in Latin-1, keeps the
    // digits as text.
    EXPECT_THAT(labels, ElementsAre("\xB1"
                                    "10 V",
                                    "\xB1"
                                    "5 V",
                                    "\xB1"
                                    "2.5 V",
                                    "\xB1"
                                    "1.25 V",
                                    "\xB1"
                                    "0.625 V",
                                    "0-10 V", "0-5 V", "0-2.5 V", "0-1.25 V"));
    // The set drops repeats, so two ranges sharing a code would leave fewer than 9.
    EXPECT_EQ(codes.size(), 9u) << "gain codes must tell the ranges apart";

    // The test helper's board must stay the same card, or tests of the program drift apart.
    const SimDevice helperBoard = SimDriver::measurableBoard();
    ASSERT_EQ(helperBoard.gains.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(helperBoard.gains[i].code, block.gainList[i].gainCode) << i;
        EXPECT_EQ(helperBoard.gains[i].label.toStdString(), labels[i]) << i;
    }
}

TEST_F(ConfiguredTable, ConfiguredBoardReportsItsGainCountEvenAboveTheListSize) {
    SimDevice board = SimDriver::measurableBoard(7);
    // Sets only the reported number. The board still has nine gains, which fill slots 0 to 8, so a
    // reader that trusts the count of 20 would run past the filled slots and the end of the list.
    board.gainCount = 20;
    SimDriver sim;
    sim.devices({board}).apply();
    const adsapi::FeatureBlock block = features(open(7));
    EXPECT_EQ(block.gainCount, 20);
    EXPECT_EQ(block.gainList[8].gainCode, 19);
    EXPECT_EQ(fieldText(block.gainList[9].label), "") << "list slots past the gains are zero";
}

TEST_F(ConfiguredTable, NameOfFiftyBytesFillsTheFieldWithoutTerminator) {
    SimDevice board = SimDriver::measurableBoard(3);
    // Exactly as long as the name field, which leaves no room for a terminating zero.
    board.name = QByteArray(50, 'N');
    board.subDeviceCount = 4;
    SimDriver sim;
    sim.devices({board}).apply();
    adsapi::DeviceListEntry table[1]{};
    std::int16_t written = 0;
    ASSERT_EQ(api.deviceGetList(table, 1, &written), 0);
    // The length is given explicitly because no zero byte marks the end of the name; building the
    // string from the bare pointer would read on into the next field.
    EXPECT_EQ(std::string(table[0].deviceName, 50), std::string(50, 'N'));
    EXPECT_EQ(table[0].deviceNumber, 3);
    EXPECT_EQ(table[0].subDeviceCount, 4);
}

// The reported count is set apart from the table, so the program's bounds can be tested.
class ReportedCount : public StandIn, public ::testing::WithParamInterface<int> {};

// Runs once for each reported count. Whatever that count says, the table holds one device, so
// written stays 1 and the further entries asked for come back as zeros.
TEST_P(ReportedCount, ListStaysWithinMaximumAndZeroesEntriesPastTheTable) {
    SimDriver sim;
    sim.devices({SimDriver::measurableBoard(0)}).reportedDeviceCount(GetParam()).apply();
    // One entry more than the maximum passed below, so the last serves as a guard.
    adsapi::DeviceListEntry table[256];
    std::memset(table, 0xAB, sizeof table);
    std::int16_t written = 0;
    ASSERT_EQ(api.deviceGetList(table, 255, &written), 0);
    std::int16_t count = -1;
    ASSERT_EQ(api.deviceGetNumOfList(&count), 0);

    EXPECT_EQ(count, GetParam());
    EXPECT_EQ(written, 1);
    EXPECT_EQ(fieldText(table[0].deviceName), "PCI-1713 I/O=E800H");
    // Entries the call may touch: at least the one real device, at most the maximum. A count of 0
    // gives 1, so the loop checks nothing and entry 1 must still hold 0xAB; 256 and 300 both give
    // 255, so entries 1 to 254 must be zero.
    const int zeroed = std::min(255, std::max(1, GetParam()));
    for (int i = 1; i < zeroed; ++i)
        ASSERT_TRUE(std::all_of(reinterpret_cast<const unsigned char*>(&table[i]),
                                reinterpret_cast<const unsigned char*>(&table[i + 1]),
                                [](auto b) { return b == 0; }))
            << "entry " << i;
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&table[zeroed])[0], 0xAB)
        << "written past the count asked for";
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&table[255])[0], 0xAB) << "written past the maximum";
}

// One count below the single real device, one just above the maximum of 255 and one well beyond
// it.
INSTANTIATE_TEST_SUITE_P(Counts, ReportedCount, ::testing::Values(0, 256, 300));

TEST_F(ConfiguredTable, SubListFillsAtMostTheMaximumAndZeroesModulesWithoutName) {
    SimDevice hub;
    hub.number = 4;
    hub.name = "COM2 <ADAM-4000>";
    // Far more modules than the two names given and than the 255 entries asked for, so both limits
    // apply in one call.
    hub.subDeviceCount = 300;
    hub.moduleNames = {"ADAM-4017", "ADAM-4050"};
    SimDriver sim;
    sim.devices({hub}).apply();
    adsapi::DeviceListEntry modules[256];
    std::memset(modules, 0xAB, sizeof modules);
    std::int16_t written = 0;
    ASSERT_EQ(api.deviceGetSubList(4, modules, 255, &written), 0);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(fieldText(modules[1].deviceName), "ADAM-4050");
    // The last entry within the maximum: an empty name means its first byte was zeroed, as the
    // fill value would show up as text. Entry 255 lies outside and must keep its fill.
    EXPECT_EQ(fieldText(modules[254].deviceName), "");
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&modules[255])[0], 0xAB);
}

} // namespace
} // namespace kestrova::testing
