#include "driver/stream_api.h"
#include "stand_in.h"
#include "support/sim_driver.h"

#include <gmock/gmock.h>

namespace kestrova::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

using Trace = StandIn;

TEST_F(Trace, RecordsEachCallWithItsArgumentsAndResult) {
    auto sim = SimDriver::builtInDefaults();
    adsapi::DeviceListEntry table[256]{};
    std::int16_t count = 0;
    // addressOf is itself a driver call and runs first as an argument, so DRV_GetAddress heads the
    // trace.
    api.deviceGetList(api.addressOf(table[0]), 255, &count);
    api.deviceGetNumOfList(&count);
    adsapi::Handle handle = open(0);
    features(handle);
    // Channel -1 is refused with 103, which shows that failed calls are recorded as well.
    adsapi::ChannelGainSelection selection{-1, 4};
    api.aiConfig(handle, &selection);
    read(handle, 3, 4);
    api.aiVoltageIn(handle, nullptr);
    api.deviceClose(&handle);
    messageOf(103);

    const QStringList lines = sim.traceLines();
    ASSERT_EQ(lines.size(), 10);
    // The address changes from run to run, so only its form is checked.
    EXPECT_THAT(lines[0].toStdString(), MatchesRegex("DRV_GetAddress result=0x[0-9a-f]+"));
    EXPECT_THAT(lines.mid(1),
                ElementsAre("DRV_DeviceGetList max=255 result=0", "DRV_DeviceGetNumOfList result=0",
                            "DRV_DeviceOpen device=0 result=0", "DRV_DeviceGetFeatures handle=1 result=0",
                            "DRV_AIConfig handle=1 channel=-1 gain=4 result=103",
                            "DRV_AIVoltageIn handle=1 channel=3 gain=4 trigger=0 result=0",
                            "DRV_AIVoltageIn handle=1 request=null result=105",
                            "DRV_DeviceClose handle=1 result=0", "DRV_GetErrorMessage code=103 result=0"));
    EXPECT_THAT(sim.traceOf("DRV_AIVoltageIn"),
                ElementsAre("DRV_AIVoltageIn handle=1 channel=3 gain=4 trigger=0",
                            "DRV_AIVoltageIn handle=1 request=null"));
    EXPECT_EQ(sim.trace().at(3), "DRV_DeviceOpen device=0");
}

TEST_F(Trace, RecordsTheStreamingCallsWithTheRateAsked) {
    auto sim = SimDriver::builtInDefaults();
    const adsapi::Handle handle = open(0);
    // Constructing StreamApi asks for the version, which is the first line expected below.
    StreamApi stream(api);
    const adsapi::StreamChannel list[] = {{0, 4}, {1, 4}};
    // 1234.5 is not a rate the pacer can make; its nearest is 1e7 / 8100 = 1234.57. The trace must
    // show the rate asked, not the one set.
    const adsapi::StreamRequest request{list, 2, 0, 1234.5, 10};
    double set = 0;
    stream.start(handle, request, set);
    float values[2 * 8];
    adsapi::StreamReadResult result{};
    stream.read(handle, values, 8, 0, result);
    stream.stop(handle);
    // No run is active any more, yet the answer is 105 and not 110: the missing buffer is noticed
    // first.
    stream.read(handle, nullptr, 8, 0, result);
    EXPECT_THAT(sim.traceLines().mid(1),
                ElementsAre("KST_StreamGetVersion result=0",
                            "KST_StreamStart handle=1 channels=2 rate=1234.5 scans=10 result=0",
                            "KST_StreamRead handle=1 max=8 timeout=0 result=0",
                            "KST_StreamStop handle=1 result=0",
                            "KST_StreamRead handle=1 max=8 timeout=0 result=105"));
}

TEST_F(Trace, NewTraceFileStartsAFreshSession) {
    auto first = SimDriver::builtInDefaults();
    EXPECT_EQ(open(0), 1);
    // The first session still has its device open, but its trace gains no line from the second.
    auto second = SimDriver::builtInDefaults();
    EXPECT_EQ(open(0), 1) << "handles count from 1 again";
    EXPECT_EQ(first.trace(), QStringList{"DRV_DeviceOpen device=0"});
    EXPECT_EQ(second.trace(), QStringList{"DRV_DeviceOpen device=0"});
}

} // namespace
} // namespace kestrova::testing
