#pragma once

// A hardware-timed acquisition on a comedi analog input: one comedi command, timer-driven
// scans of the channel list, a count or no end, read from the device file with poll and read.
// An overrun (read fails with EPIPE once the buffered scans are out) starts the command again
// and is reported as the scans lost in between, reckoned by the computer's clock from the
// run's start.

#include "adsapi_stream.h"
#include "scan_unpacker.h"

#include <chrono>
#include <comedilib.h>
#include <memory>
#include <vector>

namespace adsapi_comedi {

namespace abi = kestrova::adsapi;

class CommandStream {
public:
    // Tests the command for `chanlist` at `periodNs` until comedi leaves it as it is, takes the
    // largest buffer the device allows and starts it. `scanRateSet` is the rate the command runs at.
    static abi::Result start(comedi_t* device, unsigned int subdevice, std::vector<unsigned int> chanlist,
                             unsigned int periodNs, std::int64_t scanCount, ScanUnpacker unpacker,
                             std::unique_ptr<CommandStream>& started, double& scanRateSet);
    ~CommandStream();
    CommandStream(const CommandStream&) = delete;
    CommandStream& operator=(const CommandStream&) = delete;

    abi::Result read(float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                     abi::StreamReadResult& result);
    bool finished() const { return finished_; }

private:
    CommandStream(comedi_t* device, unsigned int subdevice, std::vector<unsigned int> chanlist,
                  comedi_cmd command, std::int64_t scanCount, ScanUnpacker unpacker);

    abi::Result issue();
    abi::Result restart(abi::StreamReadResult& result);
    std::int64_t remaining() const { return scanCount_ - nextScan_; }

    comedi_t* device_;
    unsigned int subdevice_;
    std::vector<unsigned int> chanlist_;
    comedi_cmd command_;
    std::int64_t scanCount_; // 0: until stopped
    double scanRate_;
    ScanUnpacker unpacker_;
    std::chrono::steady_clock::time_point runStart_;
    std::int64_t nextScan_ = 0; // on the run's time line, lost scans counted
    bool running_ = false;
    bool finished_ = false;
};

} // namespace adsapi_comedi
