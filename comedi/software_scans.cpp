/*
 * Reads scans on a background thread at absolute times of the monotonic clock and queues them with
 * their numbers, for read to convert and hand out. The thread and the readers share the queue and
 * the end flags under mutex_, and arrived_ wakes a waiting reader when a scan is queued or the
 * thread ends by itself. Lost scans are not stored: read finds them by comparing the front scan's
 * number with nextRead_.
 */
#include "software_scans.h"

#include "error_codes.h"
#include "scan_timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace adsapi_comedi {
namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
// A stop is seen within this, however long the period.
constexpr std::int64_t LongestSleepNs = 20'000'000;
// Scans held for a reader that pauses, at least ten seconds' worth.
constexpr double BufferSeconds = 10;

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * NsPerSecond + now.tv_nsec;
}

void sleepUntil(std::int64_t ns) {
    const timespec until{static_cast<time_t>(ns / NsPerSecond), static_cast<long>(ns % NsPerSecond)};
    // The call returns its error instead of setting errno. As the deadline is absolute, sleeping
    // again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

// thread_ is declared last in the class, so the mutex, the queue and the settings are all built
// before pace starts to use them. A period of 1,000,000 ns gives a buffer of 10,000 scans.
SoftwareScans::SoftwareScans(comedi_t* device, unsigned int subdevice, std::vector<unsigned int> chanlist,
                             std::vector<SampleConverter> converters, unsigned int periodNs,
                             std::int64_t scanCount)
    : device_(device), subdevice_(subdevice), chanlist_(std::move(chanlist)),
      converters_(std::move(converters)), periodNs_(periodNs), scanCount_(scanCount),
      bufferScans_(static_cast<std::size_t>(std::max(1.0, std::ceil(BufferSeconds * perSecond(periodNs))))),
      thread_([this] { pace(); }) {}

SoftwareScans::~SoftwareScans() {
    {
        // The lock has to be released before the join, because pace takes mutex_ to see stopping_.
        // The join lets a reading in progress end before the members it uses are destroyed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    thread_.join();
}

abi::StreamInfo SoftwareScans::info() const {
    return {abi::ComputerClockPacing, static_cast<std::int32_t>(chanlist_.size()), 0.0};
}

std::vector<std::size_t> SoftwareScans::conversionPlaces() const {
    std::vector<std::size_t> places(chanlist_.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        places[i] = i;
    return places;
}

bool SoftwareScans::finished() const {
    std::lock_guard lock(mutex_);
    return countedRunRead();
}

void SoftwareScans::pace() {
    const std::size_t width = chanlist_.size();
    std::vector<lsampl_t> codes(width);
    std::vector<comedi_insn> reads(width);
    for (std::size_t i = 0; i < width; ++i) {
        reads[i] = comedi_insn{};
        reads[i].insn = INSN_READ;
        reads[i].n = 1;
        // These pointers hold for the whole run because neither vector is resized; each reading
        // overwrites codes, so the queue stores a copy.
        reads[i].data = &codes[i];
        reads[i].subdev = subdevice_;
        reads[i].chanspec = chanlist_[i];
    }
    comedi_insnlist list{static_cast<unsigned int>(width), reads.data()};

    const std::int64_t start = monotonicNs();
    for (std::int64_t number = 0; scanCount_ == 0 || number < scanCount_;) {
        // Counted from the start rather than from the last scan, so one late scan does not shift
        // those after it.
        const std::int64_t due = start + number * periodNs_;
        for (std::int64_t now = monotonicNs(); now < due; now = monotonicNs()) {
            sleepUntil(std::min(due, now + LongestSleepNs));
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        {
            // A scan that is already due skips the wait loop, so a stop must be looked for here
            // too.
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        // A scan whose readings cannot all lie within a period of its time (a process stopped,
        // a busy computer) is lost, not taken late under its time.
        const bool onTime = monotonicNs() - due <= periodNs_;
        // A skipped scan reports the full width, so that the check below does not take it for a
        // failure. The device is read without the lock, which leaves readers free to take queued
        // scans meanwhile.
        const int done = onTime ? comedi_do_insnlist(device_, &list) : static_cast<int>(width);
        const std::int64_t read = monotonicNs();
        std::lock_guard lock(mutex_);
        if (done != static_cast<int>(width)) {
            failure_ = comedi_errno();
            paced_ = true;
            arrived_.notify_all();
            return;
        }
        // A dropped scan leaves a hole in the numbers. With a 1 ms period, scan 5 read at 8.4 ms
        // is dropped and the next number is 8, so 5, 6 and 7 are lost.
        if (onTime && read - due <= periodNs_ && scans_.size() < bufferScans_) {
            scans_.push_back({number, codes});
            arrived_.notify_all();
        }
        // Scans whose time has passed by a whole period are lost too.
        number = std::max(number + 1, (read - start) / periodNs_);
    }
    std::lock_guard lock(mutex_);
    paced_ = true;
    arrived_.notify_all();
}

abi::Result SoftwareScans::read(float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                                abi::StreamReadResult& result) {
    std::unique_lock lock(mutex_);
    waitForScans(lock, timeoutMs);
    // A failure is reported only once the queue is empty, so the scans read before it still reach
    // the caller.
    if (scans_.empty() && failure_ != 0)
        return ComediError + failure_;
    // This comes before takeScans, which takes only scans that continue from nextRead_ and would
    // otherwise stop at the gap.
    countGapBefore(result);
    takeScans(values, maxScans, result);
    countLostEnd(result);
    result.finished = countedRunRead() ? 1 : 0;
    return Success;
}

bool SoftwareScans::countedRunRead() const {
    return scanCount_ > 0 && nextRead_ >= scanCount_;
}

void SoftwareScans::waitForScans(std::unique_lock<std::mutex>& lock, std::int32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The wait gives up the lock, so pace can queue scans. A timeout is no error: the read then
    // succeeds with no scans.
    arrived_.wait_until(lock, deadline, [this] { return !scans_.empty() || paced_ || countedRunRead(); });
}

void SoftwareScans::countGapBefore(abi::StreamReadResult& result) {
    if (!scans_.empty() && scans_.front().number > nextRead_) {
        // With nextRead_ at 5 and scan 8 in front, 3 scans are lost and reading goes on at 8.
        result.scansLost = scans_.front().number - nextRead_;
        nextRead_ = scans_.front().number;
    }
}

void SoftwareScans::takeScans(float* values, std::int32_t maxScans, abi::StreamReadResult& result) {
    const std::size_t width = converters_.size();
    // A read never spans a gap.
    while (!scans_.empty() && result.scansRead < maxScans && scans_.front().number == nextRead_) {
        const std::vector<lsampl_t>& codes = scans_.front().codes;
        float* scan = values + static_cast<std::size_t>(result.scansRead) * width;
        for (std::size_t c = 0; c < width; ++c)
            scan[c] = static_cast<float>(converters_[c].value(codes[c]));
        // codes refers into the front scan, so that scan can be removed only after its conversion.
        scans_.pop_front();
        ++result.scansRead;
        ++nextRead_;
    }
}

void SoftwareScans::countLostEnd(abi::StreamReadResult& result) {
    // The last scans of a counted run that were lost end it.
    if (result.scansRead == 0 && scans_.empty() && paced_ && scanCount_ > 0 && nextRead_ < scanCount_ &&
        failure_ == 0) {
        // If a run of 100 ends with nextRead_ at 97 and nothing queued, 3 scans are lost; moving
        // nextRead_ to 100 makes the same read report the run as finished.
        result.scansLost += scanCount_ - nextRead_;
        nextRead_ = scanCount_;
    }
}

} // namespace adsapi_comedi
