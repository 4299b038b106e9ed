#pragma once

// Scans that the computer's clock paces, for a channel set that the driver takes in no single
// command (Debian 12's adv_pci1710 takes at most two channels). A thread starts each scan on an
// absolute clock and reads all its channels in one comedi_do_insnlist; the reads take the
// scans it has made. A scan whose readings do not all lie within a period of its time (started
// late, or held up in between), or one that finds the buffer full, is lost and reported as a
// gap, so every scan kept was read at its time.

#include "acquisition.h"
#include "sample_converter.h"

#include <comedilib.h>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace adsapi_comedi {

// The fastest rate the computer paces. Measured in the test VM (kestrova_bench_comedi_pacing):
// one scan's readings of all 32 channels take 20 us (worst 0.25 ms) and starts come up to
// 0.45 ms late; on the card each conversion takes up to 10 us more, 0.32 ms for all 32. A
// millisecond's period holds both.
constexpr double MostSoftwareScansPerSecond = 1000;

class SoftwareScans final : public Acquisition {
public:
    // chanlist: CR_PACK of each entry in order, with its converter; a scan every periodNs, so
    // the scans run at perSecond(periodNs) (scan_timing.h).
    SoftwareScans(comedi_t* device, unsigned int subdevice, std::vector<unsigned int> chanlist,
                  std::vector<SampleConverter> converters, unsigned int periodNs, std::int64_t scanCount);
    ~SoftwareScans() override;
    SoftwareScans(const SoftwareScans&) = delete;
    SoftwareScans& operator=(const SoftwareScans&) = delete;

    abi::Result read(float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                     abi::StreamReadResult& result) override;
    bool finished() const override;
    abi::StreamInfo info() const override;
    // The kernel reads the channels one after another, as fast as each reading goes.
    double conversionInterval() const override { return abi::UntimedConversions; }
    std::vector<std::size_t> conversionPlaces() const override;

private:
    struct Scan {
        std::int64_t number;
        std::vector<lsampl_t> codes;
    };

    void pace();
    // The steps of a read, with the lock held: the wait for scans, the scans lost before the
    // first one held, the scans up to the next gap, and the lost ones that end a counted run.
    void waitForScans(std::unique_lock<std::mutex>& lock, std::int32_t timeoutMs);
    void countGapBefore(abi::StreamReadResult& result);
    void takeScans(float* values, std::int32_t maxScans, abi::StreamReadResult& result);
    void countLostEnd(abi::StreamReadResult& result);
    // Every scan of a counted run handed out or counted lost; with the lock held.
    bool countedRunRead() const;

    comedi_t* device_;
    unsigned int subdevice_;
    std::vector<unsigned int> chanlist_;
    std::vector<SampleConverter> converters_;
    std::int64_t periodNs_;
    std::int64_t scanCount_; // 0: until stopped
    std::size_t bufferScans_;

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Scan> scans_;
    int failure_ = 0;    // comedi's error number once a reading failed
    bool paced_ = false; // the thread has made its last scan
    bool stopping_ = false;
    std::int64_t nextRead_ = 0; // the next scan the reads hand out, on the time line
    std::thread thread_;
};

} // namespace adsapi_comedi
