#include "driver/stream_api.h"
#include "stand_in.h"
#include "support/sim_driver.h"

#include <chrono>
#include <cmath>
#include <gmock/gmock.h>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace kestrova::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Gain codes of the measurable board.
constexpr std::int16_t Bipolar10 = 4, Bipolar5 = 0, Unipolar5 = 17;
// The gain of a board whose readings are neither clipped nor quantised.
constexpr std::int16_t Raw = 1;

// A board whose channel 0 reads the seconds of device time as volts, unrounded, so every
// value tells which scan of the time line it is.
SimDevice clockBoard() {
    // The ramp climbs from 0 to 1e6 V in 1e6 s, which is one volt per second. The other channels
    // read a constant -1, a value the ramp never takes, so a mix-up of channels shows.
    SimDevice board = SimDriver::measurableBoard(0);
    board.gains = {{Raw, "raw"}};
    board.signalsOf = {{0, "ramp", {0.0, 1e6, 1e6}}, {std::nullopt, "constant", {-1.0}}};
    return board;
}

// What readAll gathered from one run. `values` holds the scans one after another, each as wide as
// the channel list. `lostBefore` and `readSizes` get one entry per successful read, also for a
// read that brought no scans. `finished` stays false if reading ended by a limit or an error.
struct Collection {
    std::vector<float> values;             // every scan read, in order
    std::vector<std::int64_t> scanNumbers; // of channel 0 on clockBoard(): its place on the time line
    std::vector<std::int64_t> lostBefore;  // per read: lost, scans read
    std::vector<std::int32_t> readSizes;
    std::int64_t lost = 0;
    bool finished = false;
};

class Streaming : public StandIn {
protected:
    // Built on first use and kept for the rest of the test. Constructing StreamApi already calls
    // the library, so this must come after the test has applied its SimDriver.
    StreamApi& stream() {
        if (!stream_)
            stream_.emplace(api);
        return *stream_;
    }

    // A scan count of 0 asks for a run without an end, which goes on until it is stopped. The
    // request's third field is the reserved one and must be 0, or the driver answers 111.
    adsapi::Result start(adsapi::Handle handle, const std::vector<adsapi::StreamChannel>& channels,
                         double rate, std::int64_t scans, double* rateSet = nullptr) {
        adsapi::StreamRequest request{channels.data(), static_cast<std::int32_t>(channels.size()), 0, rate,
                                      scans};
        double set = 0;
        const adsapi::Result result = stream().start(handle, request, set);
        if (rateSet)
            *rateSet = set;
        return result;
    }

    // Reads until a counted run finishes, `reads` reads have been made or five seconds have passed.
    Collection readAll(adsapi::Handle handle, std::size_t width, double rate, int reads = 100000,
                       std::int32_t maxScans = 64) {
        Collection run;
        std::vector<float> buffer(width * static_cast<std::size_t>(maxScans));
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
        for (int i = 0; i < reads && !run.finished && Clock::now() < giveUp; ++i) {
            adsapi::StreamReadResult result{-1, -1, -1};
            // The timeout of 100 ms keeps a silent run from blocking the loop, so the five-second
            // limit is looked at again after each read.
            const adsapi::Result code = stream().read(handle, buffer.data(), maxScans, 100, result);
            EXPECT_EQ(code, 0) << messageOf(code);
            if (code != 0)
                break;
            run.lost += result.scansLost;
            run.lostBefore.push_back(result.scansLost);
            run.readSizes.push_back(result.scansRead);
            // The finished flag can come together with the last scans, so the scans of this read
            // are still copied below before the loop ends.
            run.finished = result.finished != 0;
            for (std::int32_t k = 0; k < result.scansRead; ++k) {
                const float* scan = buffer.data() + static_cast<std::size_t>(k) * width;
                run.values.insert(run.values.end(), scan, scan + width);
                // Turns the time in the first channel back into a scan number: at 2000 scans/s,
                // 0.015 V gives 0.015 * 2000 = 30. Rounding absorbs the float error. The number
                // means something only if the list begins with channel 0 of clockBoard().
                run.scanNumbers.push_back(std::llround(static_cast<double>(scan[0]) * rate));
            }
        }
        return run;
    }

    std::optional<StreamApi> stream_;
};

TEST_F(Streaming, StandInStreamsInThisVersion) {
    EXPECT_NO_THROW(stream());
}

TEST_F(Streaming, ScansHoldTheValuesThatSingleReadingsGiveAtTheirTimes) {
    // 128 scans per second is a whole pacer step, and 1/128 s is exact, so scan k and the k-th
    // reading of a handle stepping 1/128 s fall on the very same instant.
    SimDevice board = SimDriver::measurableBoard(0);
    board.signalsOf = {{0, "ramp", {-12.0, 12.0, 0.05}}, {3, "sine", {4.0, 7.0, 0.5}}};
    SimDriver sim;
    sim.devices({board}).timeStep(1.0 / 128).apply();
    const std::vector<adsapi::StreamChannel> list = {
        {0, Bipolar10}, {3, Bipolar5}, {0, Unipolar5}, {3, Bipolar10}, {7, Bipolar10}};
    const adsapi::Handle handle = open(0);
    double rateSet = 0;
    ASSERT_EQ(start(handle, list, 128, 12, &rateSet), 0);
    EXPECT_EQ(rateSet, 128.0);
    // So it says: every entry of a scan at its one instant, in the order of the list.
    ASSERT_TRUE(stream().hasConversions());
    double interval = -1;
    std::vector<std::int32_t> places(list.size(), -1);
    ASSERT_EQ(stream().conversions(handle, interval, places.data(), std::int32_t(list.size())), 0);
    EXPECT_EQ(interval, 0.0);
    EXPECT_EQ(places, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    const Collection run = readAll(handle, list.size(), rateSet);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.values.size(), 12 * list.size());

    for (std::size_t c = 0; c < list.size(); ++c) {
        const adsapi::Handle reference = open(0);
        for (std::size_t k = 0; k < 12; ++k)
            EXPECT_EQ(run.values[k * list.size() + c], read(reference, list[c].channel, list[c].gainCode))
                << "scan " << k << ", entry " << c << " of the channel list";
    }
}

TEST_F(Streaming, CountedRunDeliversExactlyItsScansInOrderThenFinishes) {
    SimDriver sim;
    sim.devices({clockBoard()}).timeStep(0.0).apply();
    const adsapi::Handle handle = open(0);
    ASSERT_EQ(start(handle, {{0, Raw}, {5, Raw}}, 2000, 150), 0);
    // With at most 7 scans per read, 150 scans need at least 22 reads, so the order is also
    // checked across the seams between reads.
    const Collection run = readAll(handle, 2, 2000, 100000, 7);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.lost, 0);
    ASSERT_EQ(run.scanNumbers.size(), 150u);
    for (std::size_t k = 0; k < run.scanNumbers.size(); ++k)
        ASSERT_EQ(run.scanNumbers[k], static_cast<std::int64_t>(k)) << "scan out of place";
    EXPECT_THAT(run.readSizes, ::testing::Each(::testing::Le(7))) << "a read wrote past its buffer";
    EXPECT_EQ(run.values[1], -1.0f) << "second channel of the list";

    // Once finished, reads stay finished and empty until the acquisition is stopped.
    std::vector<float> buffer(2 * 4);
    // Preset to -1, so the zeros expected below must have been written by the call.
    adsapi::StreamReadResult after{-1, -1, -1};
    ASSERT_EQ(stream().read(handle, buffer.data(), 4, 0, after), 0);
    EXPECT_EQ(after.scansRead, 0);
    EXPECT_EQ(after.finished, 1);
    EXPECT_EQ(after.scansLost, 0);
    EXPECT_EQ(stream().stop(handle), 0);
}

TEST_F(Streaming, RateSetIsThePacersNearestStepAndReturned) {
    // The rate set is 1e7 / n for a whole n. Asking for 3 gives n = 3333333.33, rounded to
    // 3333333; asking for 333333 gives n = 30.00003, rounded to 30, which sets 333333.33. The rate
    // counts scans, not samples, so eight channels do not change it.
    const struct {
        double asked;
        int channels;
        double set;
    } cases[] = {
        {10.0, 1, 10.0}, {3.0, 1, 1e7 / 3333333}, {12500.0, 8, 12500.0}, {125000.0, 8, 125000.0},
        {1e6, 1, 1e6},   {333333.0, 1, 1e7 / 30}, {0.01, 4, 0.01},
    };
    for (const auto& row : cases) {
        SimDriver sim;
        sim.devices({clockBoard()}).apply();
        const adsapi::Handle handle = open(0);
        double set = -1;
        const std::vector<adsapi::StreamChannel> list(static_cast<std::size_t>(row.channels), {0, Raw});
        ASSERT_EQ(start(handle, list, row.asked, 0, &set), 0) << row.asked;
        EXPECT_DOUBLE_EQ(set, row.set) << row.asked << " scans/s asked";
        EXPECT_EQ(stream().stop(handle), 0);
    }
}

// A rate the pacer cannot make runs at its nearest step, and the scans follow the rate set, not
// the one asked for: each is taken at scan number / rate set and arrives no sooner. The rates
// are far from a step, so the time lines part within a few scans.
TEST_F(Streaming, RateThePacerCannotMakeTakesAndDeliversScansOnTheRateSet) {
    const struct {
        double asked;
        int channels;
        double set;
    } cases[] = {{1.5e6, 1, 1e7 / 7}, {1.2e6, 1, 1e7 / 8}, {7e5, 2, 1e7 / 14}};
    constexpr std::int64_t scans = 20000;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.asked);
        SimDriver sim;
        sim.devices({clockBoard()}).timeStep(0.0).apply();
        const adsapi::Handle handle = open(0);
        const std::vector<adsapi::StreamChannel> list(static_cast<std::size_t>(row.channels), {0, Raw});
        double set = 0;
        const Clock::time_point before = Clock::now();
        ASSERT_EQ(start(handle, list, row.asked, scans, &set), 0);
        ASSERT_DOUBLE_EQ(set, row.set);
        std::vector<float> buffer(list.size() * 4096);
        std::int64_t read = 0;
        bool finished = false;
        while (!finished) {
            adsapi::StreamReadResult result{};
            ASSERT_EQ(stream().read(handle, buffer.data(), 4096, 1000, result), 0);
            ASSERT_EQ(result.scansLost, 0);
            const double elapsed = std::chrono::duration<double>(Clock::now() - before).count();
            for (std::int32_t k = 0; k < result.scansRead; ++k, ++read)
                ASSERT_EQ(std::llround(static_cast<double>(buffer[k * list.size()]) * set), read)
                    << "scan taken off the time line of the rate set";
            ASSERT_LE(read, std::floor(elapsed * set) + 1) << "scans handed out before the pacer took them";
            finished = result.finished != 0;
        }
        EXPECT_EQ(read, scans);
        EXPECT_EQ(stream().stop(handle), 0);
    }
}

TEST_F(Streaming, ScansArriveOnTheDevicesClockNeverAhead) {
    SimDriver sim;
    sim.devices({clockBoard()}).apply();
    const adsapi::Handle handle = open(0);
    constexpr double rate = 500;
    // Taken before the start, so the elapsed time can only come out too long and a slow machine
    // cannot fail the check below.
    const Clock::time_point before = Clock::now();
    ASSERT_EQ(start(handle, {{0, Raw}}, rate, 100), 0);
    std::vector<float> buffer(1000);
    std::int64_t scans = 0;
    bool finished = false;
    for (int reads = 0; !finished && reads < 1000; ++reads) {
        adsapi::StreamReadResult result{};
        ASSERT_EQ(stream().read(handle, buffer.data(), 1000, 1000, result), 0);
        scans += result.scansRead;
        finished = result.finished != 0;
        const double elapsed = std::chrono::duration<double>(Clock::now() - before).count();
        // The 1 added is scan 0, taken at the very start: after 10 ms at 500 scans/s, scans 0 to 5
        // may have arrived, which is 5 + 1.
        ASSERT_LE(scans, std::floor(elapsed * rate) + 1) << "scans handed out before the device took them";
    }
    EXPECT_EQ(scans, 100);
}

TEST_F(Streaming, ReadWaitsForTheFirstScanAtMostItsTimeout) {
    SimDriver sim;
    sim.devices({clockBoard()}).apply();
    const adsapi::Handle handle = open(0);
    ASSERT_EQ(start(handle, {{0, Raw}}, 0.5, 0), 0);
    std::vector<float> buffer(16);
    adsapi::StreamReadResult result{};
    ASSERT_EQ(stream().read(handle, buffer.data(), 16, 0, result), 0);
    EXPECT_EQ(result.scansRead, 1) << "scan 0 is taken at the start";

    // The next scan is two seconds away: a read with a timeout waits it out, one without does not.
    Clock::time_point before = Clock::now();
    ASSERT_EQ(stream().read(handle, buffer.data(), 16, 0, result), 0);
    EXPECT_EQ(result.scansRead, 0);
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(40));
    before = Clock::now();
    // Running into the timeout is no error: the call returns 0 with no scans.
    ASSERT_EQ(stream().read(handle, buffer.data(), 16, 120, result), 0);
    EXPECT_EQ(result.scansRead, 0);
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(120));
}

TEST_F(Streaming, ReaderBehindItsBufferGetsTheBufferedScansThenTheGapThenTheTimeLineGoesOn) {
    SimDriver sim;
    // The buffer size counts samples, not scans.
    sim.devices({clockBoard()}).timeStep(0.0).streamBuffer(100).apply(); // 50 scans of 2 channels
    const adsapi::Handle handle = open(0);
    constexpr double rate = 2000;
    ASSERT_EQ(start(handle, {{0, Raw}, {1, Raw}}, rate, 600), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // some 120 scans in, 50 kept
    // Room for 1000 scans per read is more than the buffer keeps, so only the gap can end the
    // first read at 50.
    const Collection run = readAll(handle, 2, rate, 100000, 1000);
    ASSERT_TRUE(run.finished);
    ASSERT_GE(run.scanNumbers.size(), 51u);
    for (std::size_t k = 0; k < 50; ++k)
        ASSERT_EQ(run.scanNumbers[k], static_cast<std::int64_t>(k)) << "the buffered scans";
    EXPECT_EQ(run.readSizes[0], 50) << "a read spanned the gap";
    EXPECT_EQ(run.lostBefore[0], 0);
    // At least 120 scans are due after the sleep and 50 were kept, so some 70 are lost; 60 leaves
    // a margin.
    EXPECT_GE(run.lostBefore[1], 60) << "the gap reported before the first scan after it";
    // Lost scans keep their places on the time line: with 70 lost, the scan delivered after number
    // 49 is number 120.
    EXPECT_EQ(run.scanNumbers[50], 50 + run.lostBefore[1]) << "scans after the gap off their time";
    EXPECT_EQ(static_cast<std::int64_t>(run.scanNumbers.size()) + run.lost, 600)
        << "the count includes the lost";
    EXPECT_EQ(run.scanNumbers.back(), 599);
}

TEST_F(Streaming, ForcedOverrunsLoseExactlyTheirScansAndTheCountHoldsThem) {
    SimDriver sim;
    // Positions count scans on the time line, lost ones included. Scans 10 to 14 and 20 to 22 drop
    // out, which leaves 0 to 9, 15 to 19 and 23 to 39: reads of 10, 5 and 17 scans, and 32 + 8 =
    // 40 in all.
    sim.devices({clockBoard()}).timeStep(0.0).forceOverrun(10, 5).forceOverrun(20, 3).apply();
    const adsapi::Handle handle = open(0);
    ASSERT_EQ(start(handle, {{0, Raw}}, 5000, 40), 0);
    // 40 scans at 5000 per second take 8 ms. With all of them waiting, the read sizes depend on
    // the gaps alone and not on timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(12)); // all 40 scans in
    const Collection run = readAll(handle, 1, 5000, 100000, 1000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.lost, 8);
    EXPECT_THAT(run.readSizes, ::testing::ElementsAre(10, 5, 17));
    EXPECT_THAT(run.lostBefore, ::testing::ElementsAre(0, 5, 3));
    EXPECT_EQ(run.scanNumbers[10], 15);
    EXPECT_EQ(run.scanNumbers[15], 23);
}

TEST_F(Streaming, EightChannelsAtAMillionSamplesPerSecondLoseNothing) {
    SimDriver sim;
    sim.devices({SimDriver::measurableBoard(0)}).apply();
    const adsapi::Handle handle = open(0);
    std::vector<adsapi::StreamChannel> list;
    for (std::int16_t c = 0; c < 8; ++c)
        list.push_back({c, Bipolar10});
    double set = 0;
    // 8 * 125000 is a million samples per second, and 50000 scans last 0.4 s, well within
    // readAll's five seconds.
    ASSERT_EQ(start(handle, list, 125000, 50000, &set), 0);
    EXPECT_EQ(set, 125000.0);
    const Collection run = readAll(handle, 8, set, 100000, 8192);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.lost, 0);
    EXPECT_EQ(run.values.size(), 50000u * 8);
}

TEST_F(Streaming, StopEndsTheRunAndAStartBeginsAnotherFromItsFirstScan) {
    SimDriver sim;
    sim.devices({clockBoard()}).timeStep(0.0).apply();
    const adsapi::Handle handle = open(0);
    ASSERT_EQ(start(handle, {{0, Raw}}, 1000, 0), 0);
    EXPECT_EQ(start(handle, {{0, Raw}}, 1000, 0), 122) << "a second acquisition on a running handle";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    readAll(handle, 1, 1000, 1);
    ASSERT_EQ(stream().stop(handle), 0);
    std::vector<float> buffer(4);
    adsapi::StreamReadResult result{};
    EXPECT_EQ(stream().read(handle, buffer.data(), 4, 0, result), 123) << "read after stop";
    EXPECT_EQ(stream().stop(handle), 0) << "stopping twice";
    ASSERT_EQ(start(handle, {{0, Raw}}, 1000, 3), 0);
    const Collection run = readAll(handle, 1, 1000);
    EXPECT_THAT(run.scanNumbers, ::testing::ElementsAre(0, 1, 2));
}

// One start request with a single fault, and the code the driver must answer with.
struct Refusal {
    const char* fault;
    std::vector<adsapi::StreamChannel> channels;
    double rate;
    std::int64_t scans;
    adsapi::Result code;
};

TEST_F(Streaming, StartRefusesWhatTheBoardCannotDoWithItsOwnCodeAndText) {
    const Refusal cases[] = {
        {"a channel past the board's 32", {{0, Bipolar10}, {32, Bipolar10}}, 100, 0, 103},
        {"a negative channel", {{-1, Bipolar10}}, 100, 0, 103},
        {"a gain code the board lacks", {{0, Bipolar10}, {1, 99}}, 100, 0, 104},
        {"rate 0", {{0, Bipolar10}}, 0, 0, 120},
        {"a negative rate", {{0, Bipolar10}}, -5, 0, 120},
        {"a rate that is no number", {{0, Bipolar10}}, std::numeric_limits<double>::quiet_NaN(), 0, 120},
        {"a rate above the pacer's clock", {{0, Bipolar10}}, 2e7, 0, 120},
        {"more samples per second than the converter makes",
         std::vector<adsapi::StreamChannel>(8, {0, Bipolar10}), 300000, 0, 120},
        {"a rate below the pacer's slowest step", {{0, Bipolar10}}, 1e-4, 0, 120},
        {"no channels", {}, 100, 0, 121},
        {"more channels than a list holds", std::vector<adsapi::StreamChannel>(257, {0, Bipolar10}), 1, 0,
         121},
        {"a negative scan count", {{0, Bipolar10}}, 100, -1, 124},
    };
    for (const Refusal& row : cases) {
        SimDriver sim;
        sim.devices({SimDriver::measurableBoard(0)}).apply();
        const adsapi::Handle handle = open(0);
        const adsapi::Result code = start(handle, row.channels, row.rate, row.scans);
        EXPECT_EQ(code, row.code) << row.fault;
        EXPECT_THAT(messageOf(code), ::testing::Not(::testing::HasSubstr("Unknown"))) << row.fault;
        std::vector<float> buffer(300);
        adsapi::StreamReadResult result{};
        EXPECT_EQ(stream().read(handle, buffer.data(), 1, 0, result), 123) << row.fault << ": left running";
    }
}

TEST_F(Streaming, CallsWithoutAnAcquisitionOrWithBadArgumentsAreRefused) {
    SimDriver sim;
    sim.devices({SimDriver::measurableBoard(0)}).apply();
    const adsapi::Handle handle = open(0);
    std::vector<float> buffer(16);
    adsapi::StreamReadResult result{};
    double set = 0;
    const adsapi::StreamChannel one{0, Bipolar10};
    adsapi::StreamRequest request{&one, 1, 0, 100, 0};

    EXPECT_EQ(stream().read(handle, buffer.data(), 16, 0, result), 123) << "a read with no acquisition";
    double interval = 0;
    std::int32_t places[2] = {};
    EXPECT_EQ(stream().conversions(handle, interval, places, 1), 123) << "conversions with no acquisition";
    EXPECT_EQ(stream().start(handle + 1, request, set), 102) << "start on a handle never opened";
    EXPECT_EQ(stream().read(handle + 1, buffer.data(), 16, 0, result), 102)
        << "read on a handle never opened";
    EXPECT_EQ(stream().stop(handle + 1), 102) << "stop on a handle never opened";
    request.reserved = 1;
    EXPECT_EQ(stream().start(handle, request, set), 124) << "the reserved field set";
    request.reserved = 0;
    request.channels = nullptr;
    EXPECT_EQ(stream().start(handle, request, set), 105) << "no channel list";
    request.channels = &one;

    ASSERT_EQ(stream().start(handle, request, set), 0);
    EXPECT_EQ(stream().read(handle, nullptr, 16, 0, result), 105) << "no buffer";
    EXPECT_EQ(stream().read(handle, buffer.data(), 0, 0, result), 124) << "room for no scan";
    EXPECT_EQ(stream().read(handle, buffer.data(), 16, -1, result), 124) << "a negative timeout";
    EXPECT_EQ(stream().conversions(handle, interval, places, 2), 124)
        << "places for more channels than asked";

    // Closing the device ends its acquisition with it.
    adsapi::Handle closing = handle;
    ASSERT_EQ(api.deviceClose(&closing), 0);
    EXPECT_EQ(stream().read(handle, buffer.data(), 16, 0, result), 102);
}

TEST_F(Streaming, InjectedFailuresReturnTheirCodeAndText) {
    SimDriver sim;
    // The number after the name picks the call that fails: the first start and the second read.
    sim.devices({clockBoard()})
        .failOn(QStringLiteral("KST_StreamStart"), 1, 2001)
        .failOn(QStringLiteral("KST_StreamRead"), 2, 2002)
        .errorMessage(2002, "FIFO lost")
        .apply();
    const adsapi::Handle handle = open(0);
    EXPECT_EQ(start(handle, {{0, Raw}}, 1000, 0), 2001);
    // Succeeds only if the failed start left no run behind; otherwise it would return 109.
    ASSERT_EQ(start(handle, {{0, Raw}}, 1000, 0), 0);
    std::vector<float> buffer(16);
    adsapi::StreamReadResult result{};
    EXPECT_EQ(stream().read(handle, buffer.data(), 16, 0, result), 0);
    EXPECT_EQ(stream().read(handle, buffer.data(), 16, 0, result), 2002);
    EXPECT_EQ(messageOf(2002), "FIFO lost");
    EXPECT_EQ(stream().read(handle, buffer.data(), 16, 0, result), 0) << "the run goes on after it";
}

} // namespace
} // namespace kestrova::testing
