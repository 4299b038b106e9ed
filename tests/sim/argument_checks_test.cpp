#include "stand_in.h"
#include "support/sim_driver.h"

#include <functional>
#include <gmock/gmock.h>
#include <set>

namespace kestrova::testing {
namespace {

// The stand-in's codes for refused arguments (see sim/README.md).
constexpr adsapi::Result InvalidDeviceNumber = 101;
constexpr adsapi::Result InvalidHandle = 102;
constexpr adsapi::Result InvalidChannel = 103;
constexpr adsapi::Result InvalidGainCode = 104;
constexpr adsapi::Result NullAddress = 105;
constexpr adsapi::Result InvalidEntryCount = 106;

constexpr std::int16_t TenVolts = 4; // gain code of the measurable board's first range

// One row of the table. The text in fault is printed when an expectation fails, which is the only
// way to tell from the loop's output which row went wrong.
struct BadCall {
    const char* fault;
    adsapi::Result expected;
    // Called with an open handle of device 0 and one that was opened and closed again.
    std::function<adsapi::Result(AdsApi&, adsapi::Handle open, adsapi::Handle closed)> call;
};

// Shared targets for the rows' calls. They give a row real addresses to pass, so that a call about
// a bad handle or count is not refused for a null address instead.
adsapi::DeviceListEntry table[256];
std::int16_t written;
adsapi::FeatureBlock block;
adsapi::AiConfigBlock config;
float volts;

const BadCall badCalls[] = {
    {"open of a device number not in the table", InvalidDeviceNumber,
     [](AdsApi& api, auto, auto) {
         adsapi::Handle h;
         return api.deviceOpen(99, &h);
     }},
    {"sub-list of a device number not in the table", InvalidDeviceNumber,
     [](AdsApi& api, auto, auto) {
         return api.deviceGetSubList(99, table, 2, &written);
     }},
    {"features of a handle never opened", InvalidHandle,
     [](AdsApi& api, auto, auto) {
         adsapi::FeatureRequest r{&block, 0};
         return api.deviceGetFeatures(77, &r);
     }},
    {"config of a closed handle", InvalidHandle,
     [](AdsApi& api, auto, adsapi::Handle closed) {
         adsapi::AiConfigRequest r{&config, 0};
         return api.aiGetConfig(closed, &r);
     }},
    {"reading on a closed handle", InvalidHandle,
     [](AdsApi& api, auto, adsapi::Handle closed) {
         adsapi::VoltageReadRequest r{0, TenVolts, 0, 0, &volts};
         return api.aiVoltageIn(closed, &r);
     }},
    {"closing a handle twice", InvalidHandle,
     [](AdsApi& api, auto, adsapi::Handle closed) {
         // The address is that of the lambda's own copy, so whatever the call does to the variable
         // cannot reach the rows that follow.
         return api.deviceClose(&closed);
     }},
    {"channel -1", InvalidChannel,
     [](AdsApi& api, adsapi::Handle open, auto) {
         adsapi::ChannelGainSelection s{-1, TenVolts};
         return api.aiConfig(open, &s);
     }},
    {"channel past the larger count (32)", InvalidChannel,
     [](AdsApi& api, adsapi::Handle open, auto) {
         // Channels count from 0, so on a board with 32 of them 31 is the last and 32 the first to
         // be refused. The first test reads channel 31 after the loop to hold the other side of
         // this limit.
         adsapi::VoltageReadRequest r{32, TenVolts, 0, 0, &volts};
         return api.aiVoltageIn(open, &r);
     }},
    {"a list position (5) passed as gain code", InvalidGainCode,
     [](AdsApi& api, adsapi::Handle open, auto) {
         // Codes are not positions: the first range, at position 0, has code 4. Position 5 exists
         // in the board's list of nine ranges, yet no range has 5 as its code.
         adsapi::ChannelGainSelection s{0, 5};
         return api.aiConfig(open, &s);
     }},
    {"reading with an unknown gain code", InvalidGainCode,
     [](AdsApi& api, adsapi::Handle open, auto) {
         adsapi::VoltageReadRequest r{0, -1, 0, 0, &volts};
         return api.aiVoltageIn(open, &r);
     }},
    {"device list into no table", NullAddress,
     [](AdsApi& api, auto, auto) {
         // The maximum is in range and the count address is real, which leaves the missing table
         // as the sole reason to refuse.
         return api.deviceGetList(nullptr, 255, &written);
     }},
    {"device list without count address", NullAddress,
     [](AdsApi& api, auto, auto) {
         return api.deviceGetList(table, 255, nullptr);
     }},
    {"device count into no variable", NullAddress,
     [](AdsApi& api, auto, auto) {
         return api.deviceGetNumOfList(nullptr);
     }},
    {"sub-list into no table", NullAddress,
     [](AdsApi& api, auto, auto) {
         return api.deviceGetSubList(0, nullptr, 1, &written);
     }},
    {"open without handle address", NullAddress,
     [](AdsApi& api, auto, auto) {
         return api.deviceOpen(0, nullptr);
     }},
    {"features without request", NullAddress,
     [](AdsApi& api, adsapi::Handle open, auto) {
         return api.deviceGetFeatures(open, nullptr);
     }},
    {"features request without buffer", NullAddress,
     [](AdsApi& api, adsapi::Handle open, auto) {
         // Here the request exists and the null sits inside it, one level deeper than in the row
         // before. Both levels must give the same code.
         adsapi::FeatureRequest r{nullptr, 0};
         return api.deviceGetFeatures(open, &r);
     }},
    {"config request without buffer", NullAddress,
     [](AdsApi& api, adsapi::Handle open, auto) {
         adsapi::AiConfigRequest r{nullptr, 0};
         return api.aiGetConfig(open, &r);
     }},
    {"channel selection missing", NullAddress,
     [](AdsApi& api, adsapi::Handle open, auto) {
         return api.aiConfig(open, nullptr);
     }},
    {"read request missing", NullAddress,
     [](AdsApi& api, adsapi::Handle open, auto) {
         return api.aiVoltageIn(open, nullptr);
     }},
    {"read request without voltage address", NullAddress,
     [](AdsApi& api, adsapi::Handle open, auto) {
         adsapi::VoltageReadRequest r{0, TenVolts, 0, 0, nullptr};
         return api.aiVoltageIn(open, &r);
     }},
    {"close without handle address", NullAddress,
     [](AdsApi& api, auto, auto) {
         return api.deviceClose(nullptr);
     }},
    {"device list of maximum 0", InvalidEntryCount,
     [](AdsApi& api, auto, auto) {
         // A maximum of 0 is a fault with a code of its own, not a request that succeeds by
         // writing nothing.
         return api.deviceGetList(table, 0, &written);
     }},
    {"sub-list of maximum -1", InvalidEntryCount,
     [](AdsApi& api, auto, auto) {
         return api.deviceGetSubList(2, table, -1, &written);
     }},
};

using RefusedArguments = StandIn;

TEST_F(RefusedArguments, EachFaultHasItsOwnCodeAndAShortMessage) {
    auto sim = SimDriver::builtInDefaults();
    const adsapi::Handle handle = open(0);
    // Opened and closed again so that the number was once valid; the 77 in the table covers a
    // handle that no open returned.
    adsapi::Handle closed = open(0);
    ASSERT_EQ(api.deviceClose(&closed), 0);

    // A set drops repeated texts. Its final size is 6 only if rows with the same code share a text
    // and no two codes do: one text used for two codes would leave 5.
    std::set<std::string> messages;
    for (const BadCall& bad : badCalls) {
        EXPECT_EQ(bad.call(api, handle, closed), bad.expected) << bad.fault;
        const std::string message = messageOf(bad.expected);
        EXPECT_LE(message.size(), 79u) << bad.fault;
        // A code without a text of its own gets "Unknown error code" and its number, so this
        // catches a refusal code that was never given a message.
        EXPECT_THAT(message, ::testing::Not(::testing::HasSubstr("Unknown"))) << bad.fault;
        messages.insert(message);
    }
    EXPECT_EQ(messages.size(), 6u) << "six kinds of refusal, six texts";
    // Also shows that the open handle still works after all the refused calls.
    EXPECT_EQ(read(handle, 31, TenVolts, volts), 0) << "the board lists the larger count, 32, of channels";
}

TEST_F(RefusedArguments, UnknownCodeGetsAGenericTextAndLongMessagesFitTheBuffer) {
    const QByteArray longest(79, 'm');
    SimDriver sim;
    // Registers a text of 79 bytes, the longest allowed, which must come back uncut. The other two
    // codes have no text and are printed in decimal, with the sign kept for -7.
    sim.errorMessage(5000, longest).apply();
    EXPECT_EQ(messageOf(123456), "Unknown error code 123456");
    EXPECT_EQ(messageOf(-7), "Unknown error code -7");
    EXPECT_EQ(messageOf(5000), longest.toStdString());
}

TEST_F(RefusedArguments, EveryOpenGivesANewHandleThatClosesOnce) {
    auto sim = SimDriver::builtInDefaults();
    adsapi::Handle first = open(0);
    // The same device may be open more than once, and each open counts separately.
    adsapi::Handle second = open(0);
    EXPECT_NE(first, second);
    ASSERT_EQ(api.deviceClose(&first), 0);
    EXPECT_EQ(features(second).channelCountA, 32) << "closing one handle leaves the other open";
    // The second close of the same number must be refused even while another handle to the device
    // is still open.
    EXPECT_EQ(api.deviceClose(&first), InvalidHandle);
    EXPECT_EQ(api.deviceClose(&second), 0);
}

} // namespace
} // namespace kestrova::testing
