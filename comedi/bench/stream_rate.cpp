// Whether the comedi library keeps up with the card's full rate: 100,000 samples per second
// in all, as 1 channel at 100,000 scans per second and as 8 at 12,500, each for a while
// (seconds from the first argument, default 10). Prints per run the rate set, the scans
// read and lost, and the processor time per sample, next to a bare run that reads the same
// command's bytes from the device file without converting them. Needs comedi_test on
// /dev/comedi0 (scripts/vm-test.sh --bench); exits 1 when a run cannot be made.
#include "adsapi_names.h"
#include "adsapi_stream.h"
#include "adsapi_symbols.h"

#include <comedilib.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

namespace abi = kestrova::adsapi;

// ran starts false, so every early return counts as a failed run and main exits with 1. lost stays
// 0 in the bare run, which does not measure it.
struct Outcome {
    bool ran = false;
    double rateSet = 0;
    long long scans = 0;
    long long lost = 0;
    double cpuSeconds = 0;
};

// Processor time of all the process's threads; time spent asleep waiting for samples is not in it.
double cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Fn> Fn* operation(void* library, const char* name) {
    return reinterpret_cast<Fn*>(dlsym(library, name));
}

Outcome throughTheLibrary(void* library, int channels, double rate, double seconds) {
    auto* open = operation<abi::DeviceOpenFn>(library, abi::names::deviceOpen);
    auto* close = operation<abi::DeviceCloseFn>(library, abi::names::deviceClose);
    auto* start = operation<abi::StreamStartFn>(library, abi::names::streamStart);
    auto* read = operation<abi::StreamReadFn>(library, abi::names::streamRead);
    auto* stop = operation<abi::StreamStopFn>(library, abi::names::streamStop);
    Outcome outcome;
    abi::Handle handle = 0;
    // open comes last in the chain, so no device is left open when an operation is missing.
    if (!open || !close || !start || !read || !stop || open(0, &handle) != 0)
        return outcome;
    std::vector<abi::StreamChannel> list;
    // Only channels 0 and 1 are used, in turn: eight entries read 0, 1, 0, 1 and so on.
    for (int c = 0; c < channels; ++c)
        list.push_back({static_cast<std::int16_t>(c % 2), 0});
    // At 10 seconds this is 1,000,000 scans of one channel or 125,000 of eight, a million samples
    // either way.
    const auto count = static_cast<std::int64_t>(rate * seconds);
    const abi::StreamRequest request{list.data(), channels, 0, rate, count};
    if (start(handle, &request, &outcome.rateSet) != 0) {
        close(&handle);
        return outcome;
    }
    // Room for 8192 scans, not values: 65,536 floats for 8 channels. The read below passes the
    // same 8192, so the two must change together.
    std::vector<float> values(static_cast<std::size_t>(channels) * 8192);
    const double before = cpuNow();
    abi::StreamReadResult result{};
    // A read that brings no scans within its 200 ms does not end the loop; only finished or an
    // error does.
    do {
        if (read(handle, values.data(), 8192, 200, &result) != 0)
            break;
        outcome.scans += result.scansRead;
        outcome.lost += result.scansLost;
    } while (!result.finished);
    outcome.cpuSeconds = cpuNow() - before;
    outcome.ran = result.finished != 0;
    stop(handle);
    close(&handle);
    return outcome;
}

// The same command read as bytes, nothing converted: what the device file alone costs.
Outcome bareDeviceFile(int channels, double rate, double seconds) {
    Outcome outcome;
    comedi_t* device = comedi_open("/dev/comedi0");
    const int subdevice = device ? comedi_find_subdevice_by_type(device, COMEDI_SUBD_AI, 0) : -1;
    if (subdevice < 0)
        return outcome;
    const auto input = static_cast<unsigned int>(subdevice);
    std::vector<unsigned int> chanlist;
    for (int c = 0; c < channels; ++c)
        chanlist.push_back(CR_PACK(static_cast<unsigned int>(c % 2), 0, AREF_GROUND));
    comedi_cmd command{};
    // 12,500 scans/s gives 80,000 ns and 100,000 gives 10,000 ns.
    const auto period = static_cast<unsigned int>(1e9 / rate);
    comedi_get_cmd_generic_timed(device, input, &command, static_cast<unsigned int>(channels), period);
    // Timed as the library times it, so both runs make the device do the same.
    comedi_cmd sources{};
    // Needs both a timer to begin scans and conversion all at once; a device lacking either keeps
    // the generic timing filled in above.
    if (comedi_get_cmd_src_mask(device, input, &sources) == 0 && (sources.scan_begin_src & TRIG_TIMER) != 0 &&
        (sources.convert_src & TRIG_NOW) != 0) {
        command.scan_begin_src = TRIG_TIMER;
        command.scan_begin_arg = period;
        command.convert_src = TRIG_NOW;
        command.convert_arg = 0;
    }
    // The command holds only a pointer to the list, so chanlist must stay alive and unchanged
    // until the command has been given.
    command.chanlist = chanlist.data();
    command.chanlist_len = static_cast<unsigned int>(channels);
    command.scan_end_arg = static_cast<unsigned int>(channels);
    command.stop_src = TRIG_COUNT;
    command.stop_arg = static_cast<unsigned int>(rate * seconds);
    // The largest buffer gives a late reader the most slack. It is set before the command starts,
    // as a busy buffer cannot be resized.
    comedi_set_buffer_size(device, input,
                           static_cast<unsigned int>(comedi_get_max_buffer_size(device, input)));
    // Each test may adjust the command in place and return nonzero for it, so it is repeated until
    // nothing changes, at most five times.
    for (int pass = 0; pass < 5 && comedi_command_test(device, &command) != 0; ++pass) {
    }
    // Worked out from the arguments the tests left, not from the rate asked. Without a scan timer
    // the conversions set the pace: 10,000 ns each for 8 channels make 80,000 ns per scan, or
    // 12,500 scans/s.
    const double periodNs = command.scan_begin_src == TRIG_TIMER
                                ? command.scan_begin_arg
                                : static_cast<double>(command.convert_arg) * channels;
    outcome.rateSet = 1e9 / periodNs;
    if (comedi_command(device, &command) < 0) {
        comedi_close(device);
        return outcome;
    }
    const int file = comedi_fileno(device);
    std::vector<char> bytes(static_cast<std::size_t>(channels) * 8192 * sizeof(sampl_t));
    const double before = cpuNow();
    long long total = 0;
    for (;;) {
        pollfd ready{file, POLLIN, 0};
        poll(&ready, 1, 200);
        // Once the command has ended and its buffer is empty, read returns 0, which ends the loop.
        const ssize_t got = ::read(file, bytes.data(), bytes.size());
        if (got <= 0)
            break;
        total += got;
    }
    outcome.cpuSeconds = cpuNow() - before;
    // 2,000,000 bytes of 2-byte samples from 8 channels are 125,000 scans. This holds for a device
    // that delivers samples as sampl_t.
    outcome.scans = total / static_cast<long long>(sizeof(sampl_t)) / channels;
    outcome.ran = true;
    comedi_close(device);
    return outcome;
}

void print(const char* what, int channels, const Outcome& outcome) {
    const double samples = static_cast<double>(outcome.scans) * channels;
    // 0.05 s over 1,000,000 samples prints as 50.0 ns/sample; a run without samples prints 0.0
    // instead of dividing by zero.
    std::printf("%-34s %d ch  rate set %9.3f scans/s  scans %8lld  lost %lld  cpu %.3f s  %.1f ns/sample\n",
                what, channels, outcome.rateSet, outcome.scans, outcome.lost, outcome.cpuSeconds,
                samples > 0 ? outcome.cpuSeconds / samples * 1e9 : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    void* library = dlopen(COMEDI_DRIVER_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    int status = 0;
    const struct {
        int channels;
        double rate;
    } runs[] = {{1, 100000}, {8, 12500}};
    for (const auto& run : runs) {
        // The two runs take turns on the device, never overlapping, so the processor time of one
        // is not counted in the other.
        const Outcome bare = bareDeviceFile(run.channels, run.rate, seconds);
        const Outcome streamed = throughTheLibrary(library, run.channels, run.rate, seconds);
        print("bare read(2) of the device file", run.channels, bare);
        print("KST_StreamRead through the library", run.channels, streamed);
        // A failed run is still printed and the next rate still tried; only the exit status keeps
        // the failure.
        if (!bare.ran || !streamed.ran)
            status = 1;
    }
    dlclose(library);
    return status;
}
