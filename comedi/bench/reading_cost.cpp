// What one DRV_AIVoltageIn costs through the comedi driver library, next to the bare comedilib
// path that it wraps: comedi_data_read and comedi_to_phys with range and maxdata looked up once.
// Needs comedi_test on /dev/comedi0 (scripts/vm-test.sh --bench); prints the ratio of the two
// medians at the end.
#include "adsapi_names.h"
#include "adsapi_symbols.h"

#include <benchmark/benchmark.h>
#include <comedilib.h>
#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <string>

namespace {

namespace abi = kestrova::adsapi;

constexpr const char* Board = "/dev/comedi0";
constexpr std::int16_t Channel = 1;
constexpr std::int16_t Range = 0;

// A missing name gives a null pointer, which the caller must check. Nothing checks that Fn matches
// the exported function's signature.
template <typename Fn> Fn* operation(void* library, const char* name) {
    return reinterpret_cast<Fn*>(dlsym(library, name));
}

// Loading, opening and configuring stay outside the timed loop, so only the DRV_AIVoltageIn call
// is measured. The library is tested before each lookup because dlsym with a null handle would
// search the whole program on glibc instead of failing.
void throughTheLibrary(benchmark::State& state) {
    void* library = dlopen(COMEDI_DRIVER_FILE, RTLD_NOW | RTLD_LOCAL);
    auto* deviceOpen = library ? operation<abi::DeviceOpenFn>(library, abi::names::deviceOpen) : nullptr;
    auto* aiConfig = library ? operation<abi::AIConfigFn>(library, abi::names::aiConfig) : nullptr;
    auto* voltageIn = library ? operation<abi::AIVoltageInFn>(library, abi::names::aiVoltageIn) : nullptr;
    auto* deviceClose = library ? operation<abi::DeviceCloseFn>(library, abi::names::deviceClose) : nullptr;
    abi::Handle handle = 0;
    abi::ChannelGainSelection selection{Channel, Range};
    // The pointers are tested first, so the device is opened only once all four operations are
    // found, and configured only once it is open.
    if (!voltageIn || !deviceOpen || !aiConfig || !deviceClose || deviceOpen(0, &handle) != 0 ||
        aiConfig(handle, &selection) != 0) {
        state.SkipWithError("the comedi driver library cannot read /dev/comedi0");
        return;
    }
    float volts = 0;
    // The request holds the address of volts, so one request serves every iteration and volts must
    // outlive the loop.
    abi::VoltageReadRequest request{Channel, Range, 0, 0, &volts};
    for (auto _ : state) {
        if (voltageIn(handle, &request) != 0) {
            // SkipWithError only marks the benchmark as failed; the break is what leaves the loop.
            state.SkipWithError("DRV_AIVoltageIn failed");
            break;
        }
        benchmark::DoNotOptimize(volts);
    }
    // The device is closed before the library is unloaded, since deviceClose points into its code.
    deviceClose(&handle);
    dlclose(library);
}

void bareComedilib(benchmark::State& state) {
    comedi_t* device = comedi_open(Board);
    // A failed open and a missing analog input both end as -1, so one test covers them.
    const int subdevice = device ? comedi_find_subdevice_by_type(device, COMEDI_SUBD_AI, 0) : -1;
    if (subdevice < 0) {
        state.SkipWithError("/dev/comedi0 has no analog input");
        return;
    }
    const auto input = static_cast<unsigned int>(subdevice);
    // Without this, comedi_to_phys gives NaN for a sample at the end of its range instead of a
    // voltage.
    comedi_set_global_oor_behavior(COMEDI_OOR_NUMBER);
    constexpr unsigned int channel = Channel;
    constexpr unsigned int gain = Range;
    // comedilib owns the range, which stays usable until the device is closed, so it is not freed
    // here.
    comedi_range* range = comedi_get_range(device, input, channel, gain);
    const lsampl_t maxdata = comedi_get_maxdata(device, input, channel);
    for (auto _ : state) {
        lsampl_t sample = 0;
        if (comedi_data_read(device, input, channel, gain, AREF_GROUND, &sample) < 0) {
            state.SkipWithError("comedi_data_read failed");
            break;
        }
        // Narrowed to float so that both benchmarks end with the same type of result.
        float volts = static_cast<float>(comedi_to_phys(sample, range, maxdata));
        benchmark::DoNotOptimize(volts);
    }
    comedi_close(device);
}

// The console report, plain for the serial console's log, keeping each benchmark's median real
// time for the ratio.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    // Median runs are reported only when a benchmark is repeated; with a single repetition the map
    // stays empty and main says so.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    std::map<std::string, double> medians;
};

} // namespace

// These names are the keys main looks up in the medians, so a name changed here must be changed
// there too.
BENCHMARK(bareComedilib)->Name("bare comedi_data_read + comedi_to_phys");
BENCHMARK(throughTheLibrary)->Name("DRV_AIVoltageIn through the library");

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = reporter.medians.find("bare comedi_data_read + comedi_to_phys");
    const auto library = reporter.medians.find("DRV_AIVoltageIn through the library");
    if (bare == reporter.medians.end() || library == reporter.medians.end() || bare->second <= 0) {
        std::puts("No medians to compare: run with --benchmark_repetitions of 2 or more.");
        return 1;
    }
    // Medians of 1100 and 1000 print as 1.10x; the check above keeps the divisor above zero.
    std::printf("DRV_AIVoltageIn through the library / bare comedilib: %.2fx (goal at most 1.2x)\n",
                library->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
