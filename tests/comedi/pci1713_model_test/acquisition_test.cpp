// Commands on the model: the conversion time line and its signals, the FIFO that wakes the
// reader only when half full unless CMDF_WAKE_EOS, the cancel that clears it, and the two ends
// that give EPIPE: a FIFO found full and a full comedi buffer.

#include "model_device.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

namespace kestrova::testing::model {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long the command's first data takes to be readable.
milliseconds timeToFirstData(comedi_t* device) {
    const auto started = Clock::now();
    pollfd file{comedi_fileno(device), POLLIN, 0};
    EXPECT_EQ(poll(&file, 1, 5000), 1);
    return std::chrono::duration_cast<milliseconds>(Clock::now() - started);
}

// The interrupt delay of every model device, set for a test and cleared after it.
class InterruptDelay {
public:
    explicit InterruptDelay(unsigned int milliseconds) { write(milliseconds); }
    ~InterruptDelay() { write(0); }
    InterruptDelay(const InterruptDelay&) = delete;
    InterruptDelay& operator=(const InterruptDelay&) = delete;

private:
    static void write(unsigned int milliseconds) {
        std::ofstream("/sys/module/pci1713_model/parameters/irq_delay_ms") << milliseconds << '\n';
    }
};

// Conversion n happens n convert periods after the start: the waveforms of channels 30 and 31
// show the time line, and the other column its own channel's constant.
TEST(Acquisition, EachColumnHoldsItsChannelOnTheConversionTimeLine) {
    OpenDevice device(Mended);
    ASSERT_NE(device.get(), nullptr);
    constexpr unsigned long long Convert = 10000;
    constexpr std::size_t Scans = 3000; // 90 ms: nine periods of the square wave
    Command command({{SquareChannel}, {SawtoothChannel}, {0}}, Convert, Scans, CMDF_WAKE_EOS);
    ASSERT_EQ(comedi_command(device.get(), &command.cmd), 0) << comedi_strerror(comedi_errno());
    int error = 0;
    const std::vector<sampl_t> samples = readToTheEnd(device.get(), 3 * Scans + 1, error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(samples.size(), 3 * Scans);
    for (std::size_t scan = 0; scan < Scans; ++scan) {
        ASSERT_EQ(samples[3 * scan], squareAt(3 * scan * Convert)) << "scan " << scan;
        ASSERT_EQ(samples[3 * scan + 1], sawtoothAt((3 * scan + 1) * Convert)) << "scan " << scan;
        ASSERT_EQ(samples[3 * scan + 2], levelOf(0)) << "scan " << scan;
    }
}

// At 10,000 conversions/s, half the FIFO takes 204.7 ms: without CMDF_WAKE_EOS nothing comes
// before, and then 2048 samples at once; with it, the first scan comes at once.
TEST(Acquisition, WithoutWakeEosTheReaderWaitsForAHalfFullFifo) {
    OpenDevice device(Shipped);
    ASSERT_NE(device.get(), nullptr);
    Command command({{7}}, 100000);
    ASSERT_EQ(comedi_command(device.get(), &command.cmd), 0);
    EXPECT_GE(timeToFirstData(device.get()), milliseconds(204));
    EXPECT_EQ(comedi_get_buffer_contents(device.get(), 0), static_cast<int>(FifoHalf * sizeof(sampl_t)));
}

TEST(Acquisition, WithWakeEosEveryScanComesAtItsEnd) {
    OpenDevice device(Shipped);
    ASSERT_NE(device.get(), nullptr);
    Command command({{7}}, 100000, 0, CMDF_WAKE_EOS);
    ASSERT_EQ(comedi_command(device.get(), &command.cmd), 0);
    EXPECT_LT(timeToFirstData(device.get()), milliseconds(100));
}

// A counted run ends at the first half-full FIFO that holds its last scan, with its count.
TEST(Acquisition, ACountedRunEndsWithItsCountAtAHalfFullFifo) {
    OpenDevice device(Mended);
    ASSERT_NE(device.get(), nullptr);
    Command command({{3}, {4}, {5}}, 10000, 5);
    const auto started = Clock::now();
    ASSERT_EQ(comedi_command(device.get(), &command.cmd), 0);
    int error = 0;
    const std::vector<sampl_t> samples = readToTheEnd(device.get(), 100, error);
    EXPECT_EQ(error, 0);
    EXPECT_GE(Clock::now() - started, milliseconds(20)); // 2048 conversions at 10 us
    EXPECT_EQ(samples, (std::vector<sampl_t>{levelOf(3), levelOf(4), levelOf(5), levelOf(3), levelOf(4),
                                             levelOf(5), levelOf(3), levelOf(4), levelOf(5), levelOf(3),
                                             levelOf(4), levelOf(5), levelOf(3), levelOf(4), levelOf(5)}));
}

// A stop loses what the FIFO holds; the next command starts on an empty FIFO and at time 0.
TEST(Acquisition, CancelClearsTheFifo) {
    OpenDevice device(Shipped);
    ASSERT_NE(device.get(), nullptr);
    Command slow({{SawtoothChannel}}, 100000);
    ASSERT_EQ(comedi_command(device.get(), &slow.cmd), 0);
    std::this_thread::sleep_for(milliseconds(100));
    ASSERT_EQ(comedi_cancel(device.get(), 0), 0);
    int error = 0;
    EXPECT_TRUE(readToTheEnd(device.get(), 1, error).empty());

    Command next({{SawtoothChannel}}, 10000, FifoHalf);
    ASSERT_EQ(comedi_command(device.get(), &next.cmd), 0);
    const std::vector<sampl_t> samples = readToTheEnd(device.get(), FifoHalf + 1, error);
    ASSERT_EQ(samples.size(), FifoHalf);
    for (std::size_t n = 0; n < samples.size(); ++n)
        ASSERT_EQ(samples[n], sawtoothAt(n * 10000ULL)) << "sample " << n;
}

// comedi's buffer full: the reader gets what it holds, then EPIPE.
TEST(Acquisition, AFullBufferGivesEpipe) {
    OpenDevice device(Mended);
    ASSERT_NE(device.get(), nullptr);
    const int size = comedi_get_buffer_size(device.get(), 0);
    ASSERT_GT(comedi_set_buffer_size(device.get(), 0, 8192), 0);
    Command command({{0}, {1}}, 10000, 0, CMDF_WAKE_EOS);
    ASSERT_EQ(comedi_command(device.get(), &command.cmd), 0);
    std::this_thread::sleep_for(milliseconds(150)); // 15,000 samples for a buffer of 4096
    int error = 0;
    const std::vector<sampl_t> samples = readToTheEnd(device.get(), 100000, error);
    EXPECT_EQ(error, EPIPE);
    EXPECT_LE(samples.size(), 4096U);
    comedi_set_buffer_size(device.get(), 0, static_cast<unsigned int>(size));
}

// An interrupt 50 ms late finds the FIFO full at 100,000 conversions/s: the run ends in error
// before a sample reaches the buffer.
TEST(Acquisition, AFullFifoEndsTheRunInError) {
    OpenDevice device(Shipped);
    ASSERT_NE(device.get(), nullptr);
    const InterruptDelay late(50);
    KernelLog log;
    Command command({{0}}, 10000);
    ASSERT_EQ(comedi_command(device.get(), &command.cmd), 0);
    int error = 0;
    EXPECT_TRUE(readToTheEnd(device.get(), 100000, error).empty());
    EXPECT_EQ(error, EPIPE);
    EXPECT_NE(log.since().find("pci1713_model: A/D FIFO full"), std::string::npos);
}

// Without a line to trigger it, a command waiting for the external trigger gets nothing.
TEST(Acquisition, ExternalConversionsNeverCome) {
    OpenDevice device(Shipped);
    ASSERT_NE(device.get(), nullptr);
    Command command({{0}}, 0, 1, CMDF_WAKE_EOS);
    command.cmd.convert_src = TRIG_EXT;
    ASSERT_EQ(comedi_command(device.get(), &command.cmd), 0);
    pollfd file{comedi_fileno(device.get()), POLLIN, 0};
    EXPECT_EQ(poll(&file, 1, 100), 0);
}

} // namespace
} // namespace kestrova::testing::model
