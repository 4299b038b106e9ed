#include "command_stream.h"

#include "card_fifo.h"
#include "error_codes.h"
#include "scan_timing.h"
#include "timed_command.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace adsapi_comedi {
namespace {

constexpr int MostCommandTests = 8;

// What comedi_command_test answers: the command left as it was, or the stage that changed or
// refused it, named as comedilib's demo/cmd.c names them.
enum CommandTestStage : int {
    CommandAccepted = 0,
    InvalidSource = 1,    // a trigger source the subdevice lacks
    SourceConflict = 2,   // sources that do not go together
    InvalidArgument = 3,  // an argument outside what the board can do, moved into its range
    ArgumentConflict = 4, // an argument fitted to another or to the board's step
    InvalidChanlist = 5,  // a channel list the board cannot scan
};

// comedi_command_test until it leaves the command as it is. A scan period moved because it
// lay outside what the board can do (InvalidArgument) means the rate cannot be had: refused,
// not silently replaced; one rounded to the board's step (ArgumentConflict) is the rate set.
abi::Result settle(comedi_t* device, comedi_cmd& command) {
    for (int pass = 0; pass < MostCommandTests; ++pass) {
        const std::optional<double> before = commandScanPeriodNs(command);
        const int stage = comedi_command_test(device, &command);
        if (stage < 0)
            return lastComediFailure();
        if (stage == CommandAccepted)
            return Success;
        if (stage == InvalidSource || stage == SourceConflict)
            return NoTimedStreaming;
        if (stage == InvalidChanlist)
            return UnsupportedChannelList;
        if (stage == InvalidArgument && commandScanPeriodNs(command) != before)
            return InvalidScanRate;
    }
    return InvalidScanRate;
}

abi::Result systemFailure(int error) {
    return ComediError + error;
}

using Clock = std::chrono::steady_clock;

// What a wait for bytes on the device file came to; Failed leaves poll's errno.
enum class Wait { Readable, NotYet, Over, Failed };

// An interrupted poll is no failure: the wait goes on until the deadline.
Wait waitForBytes(int file, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{file, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left, 0)));
    if (polled < 0 && errno != EINTR)
        return Wait::Failed;
    if (polled <= 0)
        return Clock::now() >= deadline ? Wait::Over : Wait::NotYet;
    return Wait::Readable;
}

} // namespace

CommandStream::CommandStream(comedi_t* device, unsigned int subdevice, std::vector<unsigned int> chanlist,
                             comedi_cmd command, std::int64_t scanCount, ScanUnpacker unpacker)
    : device_(device), subdevice_(subdevice), chanlist_(std::move(chanlist)), command_(command),
      scanCount_(scanCount), scanRate_(perSecond(*commandScanPeriodNs(command))),
      unpacker_(std::move(unpacker)) {}

CommandStream::~CommandStream() {
    if (running_)
        comedi_cancel(device_, subdevice_);
}

abi::Result CommandStream::start(comedi_t* device, unsigned int subdevice, std::vector<unsigned int> chanlist,
                                 comedi_cmd command, std::int64_t scanCount, ScanUnpacker unpacker,
                                 std::unique_ptr<Acquisition>& started, double& scanRateSet) {
    command.chanlist = chanlist.data();
    if (const abi::Result refused = settle(device, command))
        return refused;
    if (!commandScanPeriodNs(command))
        return NoTimedStreaming;

    // The largest buffer the device allows rides out the longest pause of the reader.
    const int largest = comedi_get_max_buffer_size(device, subdevice);
    if (largest > comedi_get_buffer_size(device, subdevice))
        comedi_set_buffer_size(device, subdevice, static_cast<unsigned int>(largest));

    std::unique_ptr<CommandStream> stream(
        new CommandStream(device, subdevice, std::move(chanlist), command, scanCount, std::move(unpacker)));
    if (const abi::Result failed = stream->issue(scanCount))
        return failed;
    stream->runStart_ = std::chrono::steady_clock::now();
    scanRateSet = stream->scanRate_;
    started = std::move(stream);
    return Success;
}

abi::StreamInfo CommandStream::info() const {
    // A scan is whole once its last conversion is done; without a wake-up at its end it then
    // waits for the FIFO to be half full.
    const double interval = conversionIntervalSeconds(command_);
    const double conversions = interval > 0 ? (command_.chanlist_len - 1) * interval : 0.0;
    const double samplesPerSecond = scanRate_ * command_.chanlist_len;
    const double fifo = (command_.flags & CMDF_WAKE_EOS) != 0 ? 0.0 : halfFifoWaitSeconds(samplesPerSecond);
    return {abi::DeviceClockPacing, static_cast<std::int32_t>(command_.chanlist_len), conversions + fifo};
}

double CommandStream::conversionInterval() const {
    return conversionIntervalSeconds(command_);
}

abi::Result CommandStream::issue(std::int64_t stopAfter) {
    comedi_cmd command = command_;
    command.chanlist = chanlist_.data();
    setStop(command, stopAfter);
    // The kernel may write to the command, so each start hands it a copy.
    if (comedi_command(device_, &command) < 0)
        return lastComediFailure();
    running_ = true;
    unpacker_.clear();
    return Success;
}

abi::Result CommandStream::restart(abi::StreamReadResult& result) {
    running_ = false;
    comedi_cancel(device_, subdevice_);
    // Where the new command falls on the time line is only known once it runs, so it runs
    // until stopped and the reads end a counted run at its count.
    if (const abi::Result failed = issue(0))
        return failed;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    std::int64_t resumes = scanAfterRestart(nextScan_, elapsed, scanRate_);
    if (scanCount_ > 0)
        resumes = std::min(resumes, scanCount_);
    result.scansLost += resumes - nextScan_;
    nextScan_ = resumes;
    if (scanCount_ > 0 && remaining() == 0)
        finished_ = true;
    return Success;
}

abi::Result CommandStream::read(float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                                abi::StreamReadResult& result) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int file = comedi_fileno(device_);
    while (!finished_) {
        if (scanCount_ > 0)
            maxScans = static_cast<std::int32_t>(std::min<std::int64_t>(maxScans, remaining()));
        const Wait wait = waitForBytes(file, deadline);
        if (wait == Wait::Failed)
            return systemFailure(errno);
        if (wait == Wait::Over)
            break;
        if (wait == Wait::NotYet)
            continue;
        const ssize_t got = ::read(file, unpacker_.room(maxScans), unpacker_.roomBytes(maxScans));
        if (const abi::Result failed = takeBytes(got, values, result))
            return failed;
        if (got > 0 && result.scansRead > 0)
            break;
    }
    endFinishedCommand();
    result.finished = finished_ ? 1 : 0;
    return Success;
}

abi::Result CommandStream::takeBytes(ssize_t got, float* values, abi::StreamReadResult& result) {
    if (got > 0) {
        result.scansRead = unpacker_.take(static_cast<std::size_t>(got), values);
        nextScan_ += result.scansRead;
        if (scanCount_ > 0 && remaining() == 0)
            finished_ = true;
    } else if (got == 0) {
        // The command has ended and its buffer is empty: a counted run is over.
        running_ = false;
        finished_ = true;
    } else if (errno == EPIPE) {
        return restart(result);
    } else if (errno != EINTR && errno != EAGAIN) {
        return systemFailure(errno);
    }
    return Success;
}

void CommandStream::endFinishedCommand() {
    if (finished_ && running_) {
        comedi_cancel(device_, subdevice_);
        running_ = false;
    }
}

} // namespace adsapi_comedi
