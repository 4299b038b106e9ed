#include "stand_in.h"
#include "support/sim_driver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace kestrova::testing {
namespace {

using ::testing::HasSubstr;

constexpr adsapi::Result InvalidHandle = 102;
constexpr adsapi::Result ConfigurationError = 190;
constexpr std::int16_t TenVolts = 4;

using InjectedFailures = StandIn;

// Calls are counted from 1 and separately for each operation: the first open fails and the second
// works, while reads one, two and four work and only the third fails.
TEST_F(InjectedFailures, FailOnlyTheNamedCallAndWriteNothing) {
    SimDriver sim;
    sim.devices({SimDriver::measurableBoard(0)})
        .failOn("DRV_DeviceOpen", 1, 7001)
        .failOn("DRV_AIVoltageIn", 3, 7002)
        .errorMessage(7002, "Overrun")
        .apply();

    // A preset value makes any write by the failing call visible; 42 does the same for the voltage
    // further down.
    adsapi::Handle handle = -5;
    EXPECT_EQ(api.deviceOpen(0, &handle), 7001);
    EXPECT_EQ(handle, -5) << "a failed open hands out no handle";
    // The failure was injected without a text, so its code gets the generic one. Code 7002 has a
    // registered text and returns that.
    EXPECT_EQ(messageOf(7001), "Unknown error code 7001");
    handle = open(0);

    float volts = 0;
    EXPECT_EQ(read(handle, 0, TenVolts, volts), 0);
    EXPECT_EQ(read(handle, 0, TenVolts, volts), 0);
    volts = 42.0f;
    EXPECT_EQ(read(handle, 0, TenVolts, volts), 7002);
    EXPECT_EQ(volts, 42.0f);
    EXPECT_EQ(read(handle, 0, TenVolts, volts), 0);
    EXPECT_EQ(messageOf(7002), "Overrun");
}

TEST_F(InjectedFailures, FailFromACallOnFailsEveryLaterCall) {
    SimDriver sim;
    sim.devices({SimDriver::measurableBoard(0)}).failFrom("DRV_DeviceGetNumOfList", 2, 7003).apply();
    std::int16_t count = 0;
    EXPECT_EQ(api.deviceGetNumOfList(&count), 0);
    EXPECT_EQ(api.deviceGetNumOfList(&count), 7003);
    EXPECT_EQ(api.deviceGetNumOfList(&count), 7003);
    EXPECT_EQ(api.deviceGetNumOfList(&count), 7003);
}

using Reload = StandIn;

TEST_F(Reload, NewConfigurationStartsWithoutHandlesAndWithCallsCountedAfresh) {
    adsapi::Handle earlier = -1;
    {
        SimDriver first;
        first.devices({SimDriver::measurableBoard(0)}).failOn("DRV_DeviceOpen", 2, 7004).apply();
        // Uses up the first open, one short of the failure set for the second.
        earlier = open(0);
        EXPECT_EQ(features(earlier).channelCountA, 32);
    }
    SimDriver second;
    // If the count carried on from the first configuration, the next open would be number two and
    // succeed. Failing with 7005 proves that counting began again at 1.
    second.devices({SimDriver::measurableBoard(0)}).failOn("DRV_DeviceOpen", 1, 7005).apply();
    adsapi::FeatureBlock block{};
    adsapi::FeatureRequest request{&block, 0};
    // Called directly because the result code matters here; features() hands back only the block.
    EXPECT_EQ(api.deviceGetFeatures(earlier, &request), InvalidHandle);
    adsapi::Handle handle;
    EXPECT_EQ(api.deviceOpen(0, &handle), 7005) << "the second configuration's first open";
}

TEST_F(Reload, UnsettingTheConfigurationReturnsToTheBuiltInTable) {
    {
        SimDriver sim;
        // An empty table is a configuration too and reports 0 devices, unlike no configuration at
        // all, which brings back the built-in three.
        sim.devices({}).apply();
        std::int16_t count = -1;
        ASSERT_EQ(api.deviceGetNumOfList(&count), 0);
        EXPECT_EQ(count, 0);
    }
    std::int16_t count = -1;
    ASSERT_EQ(api.deviceGetNumOfList(&count), 0);
    EXPECT_EQ(count, 3);
}

// A configuration that cannot be used fails every call, so no test runs on a table it did not mean.
class BrokenConfiguration : public StandIn {
protected:
    void useConfig(const QByteArray& text) {
        path_ = folder_.filePath("broken.cfg");
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closed before the variable is set, so that the whole text is in the file when the next
        // driver call looks for it.
        file.close();
        qputenv("ADSAPI_SIM_CONFIG", QFile::encodeName(path_));
    }
    // The environment belongs to the whole process, so a variable left set would break the tests
    // that run afterwards.
    void TearDown() override { qunsetenv("ADSAPI_SIM_CONFIG"); }

    QTemporaryDir folder_;
    QString path_;
};

TEST_F(BrokenConfiguration, FailsEveryCallWithATextNamingFileAndLine) {
    // The first two lines are valid and the misspelt keyword is on the third, which the message
    // must name.
    useConfig("device 0 \"PCI-1713\"\n  channels 32 16\n  chanels 8 8\n");
    std::int16_t count = 0;
    EXPECT_EQ(api.deviceGetNumOfList(&count), ConfigurationError);
    adsapi::Handle handle;
    EXPECT_EQ(api.deviceOpen(0, &handle), ConfigurationError);
    const std::string message = messageOf(ConfigurationError);
    EXPECT_THAT(message, HasSubstr("broken.cfg line 3"));
    EXPECT_THAT(message, HasSubstr("chanels"));
    EXPECT_LE(message.size(), 79u);
}

TEST_F(BrokenConfiguration, MissingFileIsNamedToo) {
    qputenv("ADSAPI_SIM_CONFIG", "/nonexistent/folder/lab.cfg");
    std::int16_t count = 0;
    EXPECT_EQ(api.deviceGetNumOfList(&count), ConfigurationError);
    EXPECT_THAT(messageOf(ConfigurationError), HasSubstr("lab.cfg cannot be read"));
}

TEST_F(BrokenConfiguration, FixedFileIsPickedUpUnderANewName) {
    useConfig("bogus\n");
    std::int16_t count = 0;
    EXPECT_EQ(api.deviceGetNumOfList(&count), ConfigurationError);
    SimDriver sim;
    sim.devices({SimDriver::measurableBoard(0)}).apply();
    EXPECT_EQ(api.deviceGetNumOfList(&count), 0);
    EXPECT_EQ(count, 1);
}

} // namespace
} // namespace kestrova::testing
