#include "comedi_driver.h"
#include "support/printing.h"

#include <cerrno>
#include <gmock/gmock.h>
#include <vector>

namespace kestrova::testing {
namespace {

using testing::PrintTo;

using ::testing::Each;
using ::testing::ElementsAre;

using DeviceList = ComediDriver;
using Features = ComediDriver;
using Readings = ComediDriver;

// /dev/comedi0 and 2 have comedi_test attached, 1 and 3 have no driver, 4 to 15 do not exist:
// only the attached ones are listed, each under its minor number, not its position.
TEST_F(DeviceList, HasOneEntryPerAttachedDeviceNumberedByItsMinor) {
    const AttachedForTheScope second(2);
    adsapi::DeviceListEntry table[256];
    std::memset(table, 0x55, sizeof table);
    std::int16_t written = -1;
    ASSERT_EQ(api.deviceGetList(table, 255, &written), 0);
    std::int16_t count = -1;
    ASSERT_EQ(api.deviceGetNumOfList(&count), 0);

    EXPECT_EQ(count, 2);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(table[0].deviceNumber, 0);
    EXPECT_EQ(fieldText(table[0].deviceName), "comedi_test /dev/comedi0");
    EXPECT_EQ(table[0].subDeviceCount, 0);
    EXPECT_EQ(table[1].deviceNumber, 2);
    EXPECT_EQ(fieldText(table[1].deviceName), "comedi_test /dev/comedi2");
    EXPECT_EQ(table[1].subDeviceCount, 0);
    // The rest of each name is NUL, and nothing past the entries written is touched.
    EXPECT_THAT(std::vector<char>(table[0].deviceName + 24, table[0].deviceName + 50), Each('\0'));
    EXPECT_EQ(table[2].deviceNumber, 0x55555555);
}

TEST_F(DeviceList, WritesNoMoreEntriesThanAskedFor) {
    const AttachedForTheScope second(2);
    adsapi::DeviceListEntry table[2];
    std::memset(table, 0x55, sizeof table);
    std::int16_t written = -1;
    ASSERT_EQ(api.deviceGetList(table, 1, &written), 0);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(table[0].deviceNumber, 0);
    EXPECT_EQ(table[1].deviceNumber, 0x55555555);
}

// With the only board detached, /dev/comedi0 to 3 remain without a driver: no empty list but
// an error that the start shows, saying what to check.
TEST_F(DeviceList, WithNoBoardAttachedIsAnErrorThatSaysSo) {
    std::int16_t count = -1;
    {
        const DetachedForTheScope gone(0);
        adsapi::DeviceListEntry table[2];
        std::int16_t written = -1;
        const adsapi::Result listed = api.deviceGetList(table, 2, &written);
        EXPECT_EQ(listed, 113);
        EXPECT_EQ(messageOf(listed),
                  "No board attached to /dev/comedi*: see lspci, modprobe adv_pci1710, dmesg");
        EXPECT_EQ(api.deviceGetNumOfList(&count), 113);
        EXPECT_EQ(count, -1);
    }
    ASSERT_EQ(api.deviceGetNumOfList(&count), 0);
    EXPECT_EQ(count, 1);
}

// Once every file handle is taken by open devices, the list cannot look at any device: it says
// so instead of listing none, and lists again once handles are closed.
TEST_F(DeviceList, WithNoFileHandleLeftIsTooManyOpenFiles) {
    std::vector<adsapi::Handle> handles;
    adsapi::Result opened = 0;
    while (opened == 0 && handles.size() < 100000) {
        adsapi::Handle handle = -1;
        opened = api.deviceOpen(0, &handle);
        if (opened == 0)
            handles.push_back(handle);
    }
    std::int16_t count = -1;
    const adsapi::Result listed = api.deviceGetNumOfList(&count);
    for (adsapi::Handle& handle : handles)
        ASSERT_EQ(api.deviceClose(&handle), 0);
    EXPECT_EQ(opened, 10000 + EMFILE) << messageOf(opened);
    EXPECT_EQ(listed, 10000 + EMFILE);
    EXPECT_EQ(messageOf(listed), "Too many open files");
    EXPECT_EQ(count, -1);
    ASSERT_EQ(api.deviceGetNumOfList(&count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(Features, AreTheChannelsAndRangesOfTheFirstAnalogInput) {
    adsapi::FeatureBlock block;
    std::memset(&block, 0x55, sizeof block);
    adsapi::FeatureRequest request{&block, 0};
    ASSERT_EQ(api.deviceGetFeatures(open(), &request), 0);

    EXPECT_EQ(block.channelCountA, TestBoard::Channels);
    EXPECT_EQ(block.channelCountB, 0);
    ASSERT_EQ(block.gainCount, 2);
    EXPECT_EQ(block.gainList[0].gainCode, 0);
    EXPECT_EQ(block.gainList[1].gainCode, 1);
    EXPECT_EQ(fieldText(block.gainList[0].label), "\xB1"
                                                  "10 V");
    EXPECT_EQ(fieldText(block.gainList[1].label), "\xB1"
                                                  "5 V");
    // The whole block is written: what the program does not read is zero.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block.gainList[2]);
    EXPECT_THAT(std::vector<unsigned char>(bytes, bytes + 14 * sizeof(adsapi::GainEntry)), Each(0));
    EXPECT_THAT(std::vector<char>(block.reserved0, block.reserved0 + sizeof block.reserved0), Each('\0'));
}

struct ReadingCase {
    const char* name;
    std::int16_t channel;
    double output; // volts written to the output of that number
    std::int16_t gain;
    float expected;
};

// comedi_test's outputs have 16 bits: one step on ±10 V is 20 V / 65535, and the input reads
// the output's code on its own range.
const ReadingCase readingCases[] = {
    {"2.5 V comes back one step short", 1, 2.5, 0, static_cast<float>(TestBoard::readBack(2.5))},
    {"a negative voltage", 2, -1.25, 0, static_cast<float>(TestBoard::readBack(-1.25))},
    {"the same code on the ±5 V range", 1, 2.5, 1, static_cast<float>(TestBoard::readBack(2.5, 1))},
    {"the top code is the high end", 3, 10, 0, 10.0f},
    {"the top code on ±5 V is 5 V", 3, 10, 1, 5.0f},
    {"the bottom code is the low end", 4, -10, 0, -10.0f},
    {"the bottom code on ±5 V is -5 V", 4, -10, 1, -5.0f},
    {"the last channel", 7, 7.5, 0, static_cast<float>(TestBoard::readBack(7.5))},
};

class Reading : public ComediDriver, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(Reading, IsTheVoltageOnThatChannelInThatRange) {
    const ReadingCase& row = GetParam();
    TestBoard::setOutput(static_cast<unsigned int>(row.channel), row.output);
    const adsapi::Handle handle = open();
    ASSERT_EQ(configure(handle, row.channel, row.gain), 0);
    EXPECT_FLOAT_EQ(read(handle, row.channel, row.gain), row.expected);
}

INSTANTIATE_TEST_SUITE_P(TestBoardOutputs, Reading, ::testing::ValuesIn(readingCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(Readings, TwoAndAHalfVoltsShowOneStepBelowWithFourDecimals) {
    TestBoard::setOutput(1, 2.5);
    const adsapi::Handle handle = open();
    ASSERT_EQ(configure(handle, 1, 0), 0);
    EXPECT_NEAR(read(handle, 1, 0), 2.49989, 0.000005);
}

TEST_F(Readings, FollowTheInputAtEveryCall) {
    const adsapi::Handle handle = open();
    ASSERT_EQ(configure(handle, 1, 0), 0);
    for (const double volts : {1.0, -3.0, 0.5}) {
        TestBoard::setOutput(1, volts);
        EXPECT_FLOAT_EQ(read(handle, 1, 0), static_cast<float>(TestBoard::readBack(volts))) << volts;
    }
}

// The request's own channel and gain code are read, not those of the last configuration.
TEST_F(Readings, UseTheRequestsChannelAndGain) {
    TestBoard::setOutput(1, 2.5);
    TestBoard::setOutput(2, -1.25);
    const adsapi::Handle handle = open();
    ASSERT_EQ(configure(handle, 1, 0), 0);
    EXPECT_FLOAT_EQ(read(handle, 2, 1), static_cast<float>(TestBoard::readBack(-1.25, 1)));
    EXPECT_FLOAT_EQ(read(handle, 1, 0), static_cast<float>(TestBoard::readBack(2.5)));
}

TEST_F(Readings, UntouchedInputsReadMidScale) {
    const adsapi::Handle handle = open();
    ASSERT_EQ(configure(handle, 6, 0), 0);
    EXPECT_NEAR(read(handle, 6, 0), -0.000153, 0.000001);
}

TEST_F(Readings, TwoHandlesOfOneDeviceReadAlike) {
    TestBoard::setOutput(5, 3.0);
    const adsapi::Handle first = open();
    const adsapi::Handle second = open();
    EXPECT_NE(first, second);
    EXPECT_EQ(read(first, 5, 0), read(second, 5, 0));
}

struct ReferenceCase {
    const char* name;
    const char* setting;
    adsapi::Result expected; // 0, or the code whose text follows
    const char* text;
};

// comedi_test's analog input offers ground only.
const ReferenceCase referenceCases[] = {
    {"empty is ground", "", 0, ""},
    {"ground", "ground", 0, ""},
    {"differential", "differential", 111,
     "The analog input cannot use the reference set in ADSAPI_COMEDI_AREF"},
    {"common", "common", 111, "The analog input cannot use the reference set in ADSAPI_COMEDI_AREF"},
    {"other", "other", 111, "The analog input cannot use the reference set in ADSAPI_COMEDI_AREF"},
    {"an abbreviation", "diff", 110, "ADSAPI_COMEDI_AREF must be ground, common, differential or other"},
};

class AnalogReference : public ComediDriver, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(AnalogReference, IsCheckedAgainstTheBoardWhenConfigured) {
    const ReferenceCase& row = GetParam();
    const adsapi::Handle handle = open();
    qputenv("ADSAPI_COMEDI_AREF", row.setting);
    const adsapi::Result configured = configure(handle, 1, 0);
    EXPECT_EQ(configured, row.expected);
    if (row.expected != 0) {
        EXPECT_EQ(messageOf(configured), row.text);
    }
    // A reading of another channel is a new configuration, checked the same way.
    float volts = 123.0f;
    EXPECT_EQ(read(handle, 2, 0, volts), row.expected);
    if (row.expected != 0) {
        EXPECT_EQ(volts, 123.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, AnalogReference, ::testing::ValuesIn(referenceCases),
                         [](const auto& info) { return caseName(info.param.name); });

} // namespace
} // namespace kestrova::testing
