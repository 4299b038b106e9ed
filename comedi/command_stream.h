#pragma once

// A comedi command that the card's timer paces. The bytes read from the device file become
// scans of the entries asked for; an overrun starts the command again and reports the scans
// lost on the run's time line.

#include "acquisition.h"
#include "scan_unpacker.h"

#include <chrono>
#include <comedilib.h>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace adsapi_comedi {

class CommandStream final : public Acquisition {
public:
    // Tests `command` (whose chanlist is `chanlist`) until comedi leaves it as it is. Success
    // starts it on the largest buffer the device allows; a refusal is the code of its reason
    // (UnsupportedChannelList for a list the board cannot scan).
    static abi::Result start(comedi_t* device, unsigned int subdevice, std::vector<unsigned int> chanlist,
                             comedi_cmd command, std::int64_t scanCount, ScanUnpacker unpacker,
                             std::unique_ptr<Acquisition>& started, double& scanRateSet);
    ~CommandStream() override;
    CommandStream(const CommandStream&) = delete;
    CommandStream& operator=(const CommandStream&) = delete;

    abi::Result read(float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                     abi::StreamReadResult& result) override;
    bool finished() const override { return finished_; }
    abi::StreamInfo info() const override;
    double conversionInterval() const override;
    std::vector<std::size_t> conversionPlaces() const override { return unpacker_.picks(); }

private:
    CommandStream(comedi_t* device, unsigned int subdevice, std::vector<unsigned int> chanlist,
                  comedi_cmd command, std::int64_t scanCount, ScanUnpacker unpacker);

    abi::Result issue(std::int64_t stopAfter);
    abi::Result restart(abi::StreamReadResult& result);
    // What one read of the device file brought (`got` as read(2) returned it): scans, the end of
    // a counted run, or an overrun, which starts the command again.
    abi::Result takeBytes(ssize_t got, float* values, abi::StreamReadResult& result);
    // A run that has all its scans cancels its command.
    void endFinishedCommand();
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
