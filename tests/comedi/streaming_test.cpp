/*
 * Runs timed acquisitions on the comedi_test device through the driver's stream calls. A test
 * opens a handle, starts a run with a channel list, rate and scan count, and lets record() gather
 * the reads into one Recording, which the checks then examine. A count of 0 runs until stop(). The
 * tests cover the waveforms themselves, the rate actually set, refused starts, overruns of the
 * buffer, and detaching the board before or during a run. They depend on real time, since the
 * device produces samples while the test reads.
 */
#include "comedi_driver.h"
#include "driver/stream_api.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <gmock/gmock.h>
#include <optional>
#include <thread>
#include <vector>

namespace kestrova::testing {
namespace {

// Comedi's own error numbers come back with this added, so ENODEV arrives as 10000 + ENODEV; the
// driver's own refusals, such as 120 or 122, stay below it.
constexpr adsapi::Result ComediError = 10000;
constexpr std::int16_t PlusMinusTen = 0;
// comedi_test as the virtual machine attaches it: waveforms of 1 V amplitude and 0.1 s period.
constexpr double Amplitude = 1.0;
constexpr double PeriodSeconds = 0.1;

// Sums up the reads of one record() call. The values are interleaved scan by scan, width values to
// a scan, and lost scans are counted but leave no placeholder among them.
struct Recording {
    std::vector<float> values;
    std::int64_t scans = 0;
    std::int64_t lost = 0;
    std::vector<std::int64_t> lostAt; // scans read before each gap
    bool finished = false;
    adsapi::Result error = 0;
};

class ComediStreaming : public ComediDriver {
protected:
    // The stream calls are set up from api on first use and then kept, so that start, read and
    // stop in one test share the same object.
    StreamApi& stream() {
        if (!stream_)
            stream_.emplace(api);
        return *stream_;
    }

    adsapi::Result start(adsapi::Handle handle, std::vector<adsapi::StreamChannel> channels, double rate,
                         std::int64_t scans, double& rateSet) {
        // The request only points into the channel list. The list is a by-value parameter and so
        // lives until the start call has returned.
        const adsapi::StreamRequest request{channels.data(), static_cast<std::int32_t>(channels.size()), 0,
                                            rate, scans};
        return stream().start(handle, request, rateSet);
    }

    // Reads until the run finishes, an error, or `limit` of waiting.
    Recording record(adsapi::Handle handle, std::size_t width,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(5000),
                     std::int64_t stopAfter = 0) {
        // Running out of time leaves both finished false and error 0, so a test must check
        // finished or the counts to notice it. The stopAfter limit is looked at only between
        // reads: a run may pass it by up to 4095 scans, and 0 switches it off.
        Recording run;
        std::vector<float> buffer(width * 4096);
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!run.finished && std::chrono::steady_clock::now() < giveUp &&
               (stopAfter == 0 || run.scans < stopAfter)) {
            adsapi::StreamReadResult result{-1, -1, -1};
            run.error = stream().read(handle, buffer.data(), 4096, 100, result);
            if (run.error != 0)
                break;
            // Lost scans come before the scans of the same read, so the gap is noted before those
            // are added. If 8192 scans were read and the next result reports a loss, lostAt
            // receives 8192.
            if (result.scansLost > 0)
                run.lostAt.push_back(run.scans);
            run.lost += result.scansLost;
            run.scans += result.scansRead;
            run.finished = result.finished != 0;
            run.values.insert(run.values.end(), buffer.begin(),
                              buffer.begin() + static_cast<std::ptrdiff_t>(width) * result.scansRead);
        }
        return run;
    }

    static std::vector<float> column(const Recording& run, std::size_t width, std::size_t entry) {
        std::vector<float> values;
        // Picks one entry out of the interleaved scans: with width 3, entry 1 is at 1, 4, 7 and so
        // on.
        for (std::size_t i = entry; i < run.values.size(); i += width)
            values.push_back(run.values[i]);
        return values;
    }

    std::optional<StreamApi> stream_;
};

TEST_F(ComediStreaming, RecordsBothWaveformsWithTheirPeriodAndAmplitudeAndTheExactCount) {
    const adsapi::Handle handle = open();
    double rateSet = 0;
    ASSERT_EQ(start(handle, {{0, PlusMinusTen}, {1, PlusMinusTen}, {5, PlusMinusTen}}, 10000, 3000, rateSet),
              0);
    EXPECT_EQ(rateSet, 10000.0);
    const Recording run = record(handle, 3);
    ASSERT_EQ(run.error, 0) << messageOf(run.error);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.scans, 3000);
    EXPECT_EQ(run.lost, 0);

    const std::vector<float> sawtooth = column(run, 3, 0);
    const std::vector<float> square = column(run, 3, 1);
    const std::vector<float> flat = column(run, 3, 2);
    // One step of the 16-bit ±10 V range is about 0.3 mV. The constant levels may be off by two
    // steps, while the sawtooth moves 2 mV per scan and may miss its peak, hence its wider 0.01 V.
    const double lsb = 20.0 / 65535;
    EXPECT_NEAR(*std::ranges::min_element(sawtooth), -Amplitude, 0.01);
    EXPECT_NEAR(*std::ranges::max_element(sawtooth), Amplitude, 0.01);
    EXPECT_NEAR(*std::ranges::min_element(square), -Amplitude, 2 * lsb);
    EXPECT_NEAR(*std::ranges::max_element(square), Amplitude, 2 * lsb);
    EXPECT_NEAR(*std::ranges::min_element(flat), 0.0, 2 * lsb);
    EXPECT_NEAR(*std::ranges::max_element(flat), 0.0, 2 * lsb);

    // The square wave's rising edges lie one period apart on the scan count: 1000 scans.
    std::vector<std::size_t> rising;
    // An edge needs a negative sample right before a positive one, so a run that begins in the
    // high half counts no edge there. Three periods of 1000 scans hold at least two edges.
    for (std::size_t k = 1; k < square.size(); ++k) {
        if (square[k - 1] < 0 && square[k] > 0)
            rising.push_back(k);
    }
    ASSERT_GE(rising.size(), 2u);
    for (std::size_t i = 1; i < rising.size(); ++i)
        EXPECT_NEAR(static_cast<double>(rising[i] - rising[i - 1]), PeriodSeconds * rateSet, 1.0);
    // The square wave rises half way through the sawtooth's period, which then climbs on at
    // 2 V per 1000 scans until it falls back at the period's end.
    EXPECT_NEAR(sawtooth[rising[0]], 0.0, 0.01);
    // 400 scans at 2 mV each climb 0.8 V. Both points lie within the 500 scans between the rising
    // edge and the sawtooth's fall.
    EXPECT_NEAR(sawtooth[rising[0] + 450] - sawtooth[rising[0] + 50], 2 * Amplitude * 0.4, 0.01);
}

TEST_F(ComediStreaming, RateSetIsTheBoardsNearestStepAndATooFastOneIsRefused) {
    const adsapi::Handle handle = open();
    double rateSet = 0;
    // comedi_test times its scans in whole microseconds.
    ASSERT_EQ(start(handle, {{0, PlusMinusTen}}, 12345.6, 100, rateSet), 0);
    // 12345.6 scans/s is a period of 81000.5 ns, which becomes 81 µs, so the rate reported back is
    // about 12345.68.
    EXPECT_DOUBLE_EQ(rateSet, 1e9 / 81000);
    EXPECT_EQ(record(handle, 1).scans, 100);
    ASSERT_EQ(start(handle, std::vector<adsapi::StreamChannel>(8, {1, PlusMinusTen}), 12500, 100, rateSet),
              0);
    EXPECT_DOUBLE_EQ(rateSet, 12500.0);
    EXPECT_EQ(record(handle, 8).scans, 100);

    // 5e6 scans/s would need 200 ns, less than the board's 1 µs step. None of the refused starts
    // below may leave a run open, or the next would return 122 instead of its own code.
    const adsapi::Result tooFast = start(handle, {{0, PlusMinusTen}}, 5e6, 100, rateSet);
    EXPECT_EQ(tooFast, 120);
    EXPECT_EQ(messageOf(tooFast), "Scan rate out of the board's range");
    EXPECT_EQ(start(handle, {{0, PlusMinusTen}}, 0.1, 100, rateSet), 120) << "a period beyond 32 bits of ns";
    const adsapi::Result noChannel = start(handle, {{8, PlusMinusTen}}, 1000, 100, rateSet);
    EXPECT_EQ(noChannel, ComediError + 0x1004) << "channel 8 of 8";
    EXPECT_EQ(messageOf(noChannel), "Invalid channel");
    EXPECT_EQ(start(handle, {{0, 2}}, 1000, 100, rateSet), 104) << "a range the channel lacks";
    EXPECT_EQ(start(handle, {}, 1000, 100, rateSet), 121);
}

TEST_F(ComediStreaming, ContinuousRunGoesOnUntilStoppedAndAnotherStartsAfter) {
    const adsapi::Handle handle = open();
    double rateSet = 0;
    ASSERT_EQ(start(handle, {{1, PlusMinusTen}}, 50000, 0, rateSet), 0);
    EXPECT_EQ(start(handle, {{1, PlusMinusTen}}, 50000, 0, rateSet), 122) << "a second one on the handle";
    // Stops reading after at least 10000 scans with the run still going, so the stop below ends a
    // live run.
    const Recording run = record(handle, 1, std::chrono::milliseconds(5000), 10000);
    ASSERT_EQ(run.error, 0) << messageOf(run.error);
    EXPECT_FALSE(run.finished);
    EXPECT_GE(run.scans, 10000);
    EXPECT_EQ(run.lost, 0);
    ASSERT_EQ(stream().stop(handle), 0);
    std::vector<float> buffer(16);
    adsapi::StreamReadResult result{};
    EXPECT_EQ(stream().read(handle, buffer.data(), 16, 0, result), 123) << "a read after the stop";
    ASSERT_EQ(start(handle, {{1, PlusMinusTen}}, 50000, 500, rateSet), 0);
    EXPECT_EQ(record(handle, 1).scans, 500);
    EXPECT_EQ(stream().stop(handle), 0);
}

// comedi keeps the largest buffer small for the test, so a reader that pauses overruns it.
class SmallBuffer {
public:
    // Opens the device separately from the driver's handle; the buffer size belongs to the
    // subdevice, so it also holds for the driver's run. An instance must therefore exist before
    // the run starts.
    explicit SmallBuffer(unsigned int bytes) {
        device_ = comedi_open("/dev/comedi0");
        subdevice_ = static_cast<unsigned int>(comedi_find_subdevice_by_type(device_, COMEDI_SUBD_AI, 0));
        before_ = comedi_get_max_buffer_size(device_, subdevice_);
        comedi_set_max_buffer_size(device_, subdevice_, bytes);
        comedi_set_buffer_size(device_, subdevice_, bytes);
    }
    ~SmallBuffer() {
        comedi_set_max_buffer_size(device_, subdevice_, static_cast<unsigned int>(before_));
        comedi_close(device_);
    }
    // A copy would restore the size and close the same device twice.
    SmallBuffer(const SmallBuffer&) = delete;
    SmallBuffer& operator=(const SmallBuffer&) = delete;

private:
    comedi_t* device_;
    unsigned int subdevice_;
    int before_;
};

TEST_F(ComediStreaming, AnOverrunIsReportedAsLostScansAndTheCountedRunStillEndsOnItsCount) {
    const SmallBuffer small(16384); // 8192 samples: 82 ms at 100,000 per second
    const adsapi::Handle handle = open();
    double rateSet = 0;
    ASSERT_EQ(start(handle, {{1, PlusMinusTen}}, 100000, 60000, rateSet), 0);
    // In 300 ms about 30000 scans are made, but only 8192 fit the buffer, so some 20000 are lost.
    // The bound of 10000 below leaves a margin for timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Recording run = record(handle, 1);
    ASSERT_EQ(run.error, 0) << messageOf(run.error);
    EXPECT_TRUE(run.finished);
    ASSERT_FALSE(run.lostAt.empty()) << "the overrun was hidden";
    EXPECT_LE(run.lostAt.front(), 8192) << "scans beyond the buffer were not lost";
    EXPECT_GE(run.lost, 10000);
    EXPECT_EQ(run.scans + run.lost, 60000) << "the count holds the lost scans";
}

TEST_F(ComediStreaming, ADetachDuringTheRunIsRefusedByComediAndTheRunGoesOnWhole) {
    const adsapi::Handle handle = open();
    double rateSet = 0;
    ASSERT_EQ(start(handle, {{1, PlusMinusTen}}, 10000, 3000, rateSet), 0);
    // Reading at least 500 of the 3000 scans first makes sure that the command is running when the
    // detach is tried.
    const Recording first = record(handle, 1, std::chrono::milliseconds(5000), 500);
    ASSERT_EQ(first.error, 0);
    // comedi_config's complaint is captured, not printed: it is the expected outcome.
    const TestBoard::DetachAttempt detach = TestBoard::tryDetach(0);
    EXPECT_FALSE(detach.detached) << "comedi detached a device that runs a command";
    EXPECT_THAT(detach.said, ::testing::HasSubstr("Device or resource busy"));
    const Recording rest = record(handle, 1);
    ASSERT_EQ(rest.error, 0) << messageOf(rest.error);
    EXPECT_EQ(first.scans + rest.scans, 3000);
    EXPECT_EQ(rest.lost, 0);
}

TEST_F(ComediStreaming, ADetachedDeviceRefusesTheStartWithComedisText) {
    const adsapi::Handle handle = open();
    // The board goes after the open, so the handle is still valid and the refusal has to come from
    // the start itself.
    const DetachedForTheScope gone(0);
    double rateSet = 0;
    const adsapi::Result result = start(handle, {{1, PlusMinusTen}}, 1000, 10, rateSet);
    EXPECT_EQ(result, ComediError + ENODEV);
    EXPECT_EQ(messageOf(result), "No such device");
}

} // namespace
} // namespace kestrova::testing
