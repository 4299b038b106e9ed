/*
 * Calls the comedi driver library with bad arguments, stale handles and a detached device, and
 * checks the result code, its text and that the caller's memory stays untouched. The table rows
 * are small calls that share the output variables below; one parameterized test prepares an open
 * and a closed handle and passes both to the row. The remaining tests follow handle numbering and
 * a device that disappears and returns. They need /dev/comedi0 attached at the start, and read
 * channel 1 after setting the test board's output.
 */
#include "comedi_driver.h"
#include "support/printing.h"

#include <cerrno>
#include <functional>

namespace kestrova::testing {
namespace {

using testing::PrintTo;

// The library's own codes (comedi/README.md); comedi's failures are 10000 + comedi's number.
constexpr adsapi::Result InvalidDeviceNumber = 101;
constexpr adsapi::Result InvalidHandle = 102;
constexpr adsapi::Result InvalidGainCode = 104;
constexpr adsapi::Result NullAddress = 105;
constexpr adsapi::Result InvalidEntryCount = 106;
constexpr adsapi::Result NoModules = 107;
// comedi's number can be an errno value or a code of comedilib's own. On Linux ENODEV is 19, so a
// missing driver gives 10019.
constexpr adsapi::Result ComediError = 10000;
// 0x1004 is 4100, so this code is 14100.
constexpr adsapi::Result ComediInvalidChannel = ComediError + 0x1004;

// These targets are at namespace scope so that the rows' lambdas, which capture nothing, can pass
// their addresses. They keep their contents from one test to the next, so a test that checks one
// must fill it first.
adsapi::DeviceListEntry table[256];
std::int16_t written;
adsapi::FeatureBlock block;
adsapi::AiConfigBlock config;
float volts;

// One refused call with the code and the message text it must give. A row should have a single
// fault, or the order of the library's checks would decide which code comes back.
struct BadCall {
    const char* fault;
    adsapi::Result expected;
    const char* text;
    // Called with an open handle of /dev/comedi0 and one that was opened and closed again.
    std::function<adsapi::Result(AdsApi&, adsapi::Handle open, adsapi::Handle closed)> call;
};

const BadCall badCalls[] = {
    // The devices themselves.
    {"open of a device without a driver", ComediError + ENODEV, "No such device",
     [](AdsApi& api, auto, auto) {
         adsapi::Handle h;
         // Number 1 is within 0 to 15, so the refusal comes from opening the device and not from
         // the range check.
         return api.deviceOpen(1, &h);
     }},
    {"open of a device file that does not exist", ComediError + ENOENT, "No such file or directory",
     [](AdsApi& api, auto, auto) {
         adsapi::Handle h;
         // 9 also passes the range check; here the open fails because the file is missing, which
         // must stay distinguishable from a file without a driver.
         return api.deviceOpen(9, &h);
     }},
    {"open of a number past comedi's devices", InvalidDeviceNumber,
     "Invalid device number (comedi devices are 0 to 15)",
     [](AdsApi& api, auto, auto) {
         // 16 is the first number past the range, so a check written with <= instead of < would
         // show here.
         adsapi::Handle h;
         return api.deviceOpen(16, &h);
     }},
    {"open of a negative number", InvalidDeviceNumber, "Invalid device number (comedi devices are 0 to 15)",
     [](AdsApi& api, auto, auto) {
         adsapi::Handle h;
         return api.deviceOpen(-1, &h);
     }},
    {"modules of a comedi device", NoModules, "Comedi devices have no modules",
     [](AdsApi& api, auto, auto) {
         // The device number, table and entry count are all usable, which leaves the lack of
         // modules as the reason.
         return api.deviceGetSubList(0, table, 2, &written);
     }},
    // Channels and gain codes, by configuration and by reading.
    {"configuring a channel the board lacks", ComediInvalidChannel, "Invalid channel",
     [](AdsApi& api, adsapi::Handle open, auto) {
         // Gain code 0 is accepted on channel 1 elsewhere in these tests, so the channel is what
         // this row gets refused for.
         adsapi::ChannelGainSelection s{8, 0};
         return api.aiConfig(open, &s);
     }},
    {"configuring a negative channel", ComediInvalidChannel, "Invalid channel",
     [](AdsApi& api, adsapi::Handle open, auto) {
         adsapi::ChannelGainSelection s{-1, 0};
         return api.aiConfig(open, &s);
     }},
    {"configuring a gain code past the ranges", InvalidGainCode,
     "Invalid gain code: not a range of this channel",
     [](AdsApi& api, adsapi::Handle open, auto) {
         // Channel 1 exists, so the call gets past the channel check and fails on the gain code.
         adsapi::ChannelGainSelection s{1, 2};
         return api.aiConfig(open, &s);
     }},
    {"configuring a negative gain code", InvalidGainCode, "Invalid gain code: not a range of this channel",
     [](AdsApi& api, adsapi::Handle open, auto) {
         adsapi::ChannelGainSelection s{1, -1};
         return api.aiConfig(open, &s);
     }},
    {"reading channel 99", ComediInvalidChannel, "Invalid channel",
     [](AdsApi& api, adsapi::Handle open, auto) {
         // A reading has to check its own channel and gain code: this row makes no aiConfig call
         // beforehand.
         adsapi::VoltageReadRequest r{99, 0, 0, 0, &volts};
         return api.aiVoltageIn(open, &r);
     }},
    {"reading a gain code past the ranges", InvalidGainCode, "Invalid gain code: not a range of this channel",
     [](AdsApi& api, adsapi::Handle open, auto) {
         adsapi::VoltageReadRequest r{1, 7, 0, 0, &volts};
         return api.aiVoltageIn(open, &r);
     }},
    // Handles.
    {"features of a handle never opened", InvalidHandle, "Invalid device handle (not open or already closed)",
     [](AdsApi& api, auto, auto) {
         adsapi::FeatureRequest r{&block, 0};
         return api.deviceGetFeatures(77, &r);
     }},
    {"configuration read of a closed handle", InvalidHandle,
     "Invalid device handle (not open or already closed)",
     [](AdsApi& api, auto, adsapi::Handle closed) {
         adsapi::AiConfigRequest r{&config, 0};
         return api.aiGetConfig(closed, &r);
     }},
    {"configuring a closed handle", InvalidHandle, "Invalid device handle (not open or already closed)",
     [](AdsApi& api, auto, adsapi::Handle closed) {
         adsapi::ChannelGainSelection s{1, 0};
         return api.aiConfig(closed, &s);
     }},
    {"reading on a closed handle", InvalidHandle, "Invalid device handle (not open or already closed)",
     [](AdsApi& api, auto, adsapi::Handle closed) {
         adsapi::VoltageReadRequest r{1, 0, 0, 0, &volts};
         return api.aiVoltageIn(closed, &r);
     }},
    {"closing a handle twice", InvalidHandle, "Invalid device handle (not open or already closed)",
     [](AdsApi& api, auto, adsapi::Handle closed) {
         // The address is that of the lambda's own copy. It still holds the old number, because a
         // close does not reset the caller's variable.
         return api.deviceClose(&closed);
     }},
    // Null addresses and entry counts.
    {"list into a null table", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, auto, auto) {
         return api.deviceGetList(nullptr, 255, &written);
     }},
    {"list without a count of entries written", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, auto, auto) {
         return api.deviceGetList(table, 255, nullptr);
     }},
    {"list of no entries", InvalidEntryCount, "Maximum entry count must be at least 1",
     [](AdsApi& api, auto, auto) {
         // The table and the count address are valid, so only the zero entry count is at fault.
         return api.deviceGetList(table, 0, &written);
     }},
    {"count into a null address", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, auto, auto) {
         return api.deviceGetNumOfList(nullptr);
     }},
    {"open into a null handle", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, auto, auto) {
         return api.deviceOpen(0, nullptr);
     }},
    {"features into a null buffer", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, adsapi::Handle open, auto) {
         // The request itself exists and only the buffer inside it is null; the next row passes no
         // request at all.
         adsapi::FeatureRequest r{nullptr, 0};
         return api.deviceGetFeatures(open, &r);
     }},
    {"configuration read without a request", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, adsapi::Handle open, auto) {
         return api.aiGetConfig(open, nullptr);
     }},
    {"configuring without a selection", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, adsapi::Handle open, auto) {
         return api.aiConfig(open, nullptr);
     }},
    {"reading into a null voltage", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, adsapi::Handle open, auto) {
         // Handle, channel and gain code are good, so the null target is the only thing left to
         // refuse.
         adsapi::VoltageReadRequest r{1, 0, 0, 0, nullptr};
         return api.aiVoltageIn(open, &r);
     }},
    {"closing a null handle address", NullAddress, "Null address passed to the driver",
     [](AdsApi& api, auto, auto) {
         return api.deviceClose(nullptr);
     }},
};

// ComediDriver is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadArguments : public ComediDriver, public ::testing::WithParamInterface<BadCall> {};

// Every refusal is a non-zero code with its own text, and a refused reading leaves the
// caller's float as it was.
TEST_P(BadArguments, AreRefusedWithTheirOwnCodeAndText) {
    const BadCall& row = GetParam();
    const adsapi::Handle opened = open();
    // Opened while the first handle is still open, so the two numbers differ and closing this one
    // leaves the other usable.
    adsapi::Handle closed = open();
    ASSERT_EQ(api.deviceClose(&closed), 0);
    // A marker value, set after the preparation and just before the call, so that a write by the
    // refused call would show.
    volts = 123.0f;
    const adsapi::Result result = row.call(api, opened, closed);
    EXPECT_EQ(result, row.expected);
    EXPECT_EQ(messageOf(result), row.text);
    EXPECT_EQ(volts, 123.0f);
}

// gtest accepts only letters, digits and underscores in these names, and the faults contain
// blanks, so caseName has to convert them. The converted names must stay unique.
INSTANTIATE_TEST_SUITE_P(EveryCheck, BadArguments, ::testing::ValuesIn(badCalls),
                         [](const auto& info) { return caseName(info.param.fault); });

using Handles = ComediDriver;
using VanishedDevice = ComediDriver;

TEST_F(Handles, CountUpFromOneAndAreNeverReused) {
    const adsapi::Handle first = open();
    adsapi::Handle second = open();
    // Not an exact 1, since earlier opens in the same process may already have used up numbers.
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
    ASSERT_EQ(api.deviceClose(&second), 0);
    EXPECT_EQ(second, first + 1) << "closing must leave the caller's variable alone";
    // The second handle's number is free again but must not come back: with first at 1 and second
    // at 2, this open gives 3. A stale handle therefore cannot reach a device opened later.
    EXPECT_EQ(open(), first + 2);
}

TEST_F(Handles, AConfigurationReadSucceedsAndWritesNothing) {
    adsapi::AiConfigBlock block;
    // A known byte pattern makes any write visible, even one that only clears the block to zeros.
    std::memset(&block, 0x55, sizeof block);
    adsapi::AiConfigRequest request{&block, 0};
    EXPECT_EQ(api.aiGetConfig(open(), &request), 0);
    EXPECT_EQ(std::vector<char>(block.data, block.data + sizeof block.data),
              std::vector<char>(sizeof block.data, '\x55'));
}

// The driver detached under an open handle (as when the card is removed or its module goes):
// each call that needs the device says so at once with comedi's text, nothing hangs, nothing
// is written, and the handle can still be closed.
TEST_F(VanishedDevice, GivesComediTextAtTheNextCallAndNoHang) {
    TestBoard::setOutput(1, 2.5);
    adsapi::Handle handle = open();
    ASSERT_EQ(configure(handle, 1, 0), 0);
    // A good reading first shows that the handle and channel work, so the failures below come from
    // the detaching.
    ASSERT_FLOAT_EQ(read(handle, 1, 0), static_cast<float>(TestBoard::readBack(2.5)));
    {
        const DetachedForTheScope gone(0);
        float reading = 123.0f;
        // Repeated because the first failure must not change the handle's state: later attempts
        // have to give the same code, not InvalidHandle or an old value.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const adsapi::Result result = read(handle, 1, 0, reading);
            EXPECT_EQ(result, ComediError + ENODEV);
            EXPECT_EQ(messageOf(result), "No such device");
        }
        EXPECT_EQ(reading, 123.0f);
        const adsapi::Result configured = configure(handle, 1, 0);
        EXPECT_EQ(configured, ComediError + ENODEV) << "a start on a vanished device must fail at once";
        // comedilib keeps what it read at the open: no call may answer from that.
        std::memset(&block, 0x55, sizeof block);
        adsapi::FeatureRequest featureRequest{&block, 0};
        EXPECT_EQ(api.deviceGetFeatures(handle, &featureRequest), ComediError + ENODEV);
        // Two untouched 0x55 bytes read as 0x5555 in this 16-bit field.
        EXPECT_EQ(block.channelCountA, 0x5555);
        adsapi::AiConfigRequest configRequest{&config, 0};
        EXPECT_EQ(api.aiGetConfig(handle, &configRequest), ComediError + ENODEV);
        adsapi::Handle another = -1;
        EXPECT_EQ(api.deviceOpen(0, &another), ComediError + ENODEV);
        EXPECT_EQ(another, -1);
        // Closed inside the block, while the driver is still detached, since releasing the handle
        // must not depend on the device.
        EXPECT_EQ(api.deviceClose(&handle), 0);
    }
    // Attached again, the device opens and reads as before.
    TestBoard::setOutput(1, -1.25);
    // A new handle needs its own configuration. The output is now -1.25 instead of 2.5, so a value
    // left from before the detaching cannot pass.
    const adsapi::Handle again = open();
    ASSERT_EQ(configure(again, 1, 0), 0);
    EXPECT_FLOAT_EQ(read(again, 1, 0), static_cast<float>(TestBoard::readBack(-1.25)));
}

// Unlike the test above, the handle is neither closed nor configured again, so both it and its
// configuration have to outlast the detaching.
TEST_F(VanishedDevice, ReadsAgainOnTheSameHandleOnceTheDriverIsBack) {
    adsapi::Handle handle = open();
    ASSERT_EQ(configure(handle, 1, 0), 0);
    {
        const DetachedForTheScope gone(0);
        float reading = 0;
        EXPECT_EQ(read(handle, 1, 0, reading), ComediError + ENODEV);
    }
    // Set only after the block has ended and the driver is attached again.
    TestBoard::setOutput(1, 4.0);
    EXPECT_FLOAT_EQ(read(handle, 1, 0), static_cast<float>(TestBoard::readBack(4.0)));
}

} // namespace
} // namespace kestrova::testing
