/*
 * Prepares, measures and feeds the logger benchmarks. The environment is set in the calling
 * process, so it has to be done before the children are forked, which inherit it. A reference loop
 * then runs its own acquisition from opening the device to closing it, passing each read to the
 * caller's block, and the parent collects the child's exit status and resource usage.
 */
#include "stand_in_runs.h"

#include "driver/adsapi.h"
#include "driver/stream_api.h"
#include "platform/posix_library_loader.h"
#include "platform/program_directory.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace kestrova::bench {
namespace {

constexpr const char* Configuration = "time-step 0.001\n"
                                      "device 0 \"PCI-1713 I/O=E800H\"\n"
                                      "  channels 32 16\n"
                                      "  gain 4 \"\\xB110 V\" -10 10\n"
                                      "  signal 0 sine 9 13\n"
                                      "  signal 1 sine 5 7 1\n"
                                      "  signal 2 ramp -10 10 0.5\n"
                                      "  signal 3 sine 0.01 1\n"
                                      "  signal * sine 3 50 -2\n";

// The logger's write clock: at each tick it reads all that has come, without waiting.
constexpr auto Tick = std::chrono::milliseconds(50);

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

} // namespace

bool useSteppedStandIn(const QTemporaryDir& folder) {
    const QString config = folder.filePath(QStringLiteral("bench.cfg"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(Configuration) < 0)
        return false;
    ::setenv("ADSAPI_SIM_CONFIG", QFile::encodeName(config).constData(), 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    return true;
}

Ended waitFor(pid_t pid) {
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // wait4 fills the usage for this one child, so runs that overlap are still counted apart.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds(usage.ru_utime) + seconds(usage.ru_stime),
            usage.ru_nvcsw + usage.ru_nivcsw};
}

bool readStream(int board, int channels, std::int16_t gainCode, double rate, std::int64_t scans,
                const StreamBlock& block) {
    PosixLibraryLoader loader(programDirectory());
    AdsApi api(loader);
    StreamApi stream(api);
    adsapi::Handle handle = 0;
    if (api.deviceOpen(board, &handle) != 0)
        return false;
    std::vector<adsapi::StreamChannel> list;
    for (int c = 0; c < channels; ++c)
        list.push_back({static_cast<std::int16_t>(c), gainCode});
    // The request points into the list's storage, so the list is filled first: growing it later
    // could move the elements.
    const adsapi::StreamRequest request{list.data(), channels, 0, rate, scans};
    double rateSet = 0;
    bool ok = stream.start(handle, request, rateSet) == 0;
    // At 125000 scans/s this is 12500 scans, two ticks' worth; at 1 scan/s the 0.1 rounds up to 1.
    const auto readScans = static_cast<std::int32_t>(std::max(1.0, std::ceil(rate * 0.1)));
    std::vector<float> values(static_cast<std::size_t>(readScans) * static_cast<std::size_t>(channels));
    auto tick = std::chrono::steady_clock::now();
    bool finished = false;
    while (ok && !finished) {
        // Counted from the previous deadline, not from now, so a late wake-up does not shift the
        // later ticks.
        tick += Tick;
        std::this_thread::sleep_until(tick);
        // A full buffer may mean more is waiting, so it reads again within the same tick; a short
        // read ends the tick.
        for (bool full = true; ok && full && !finished;) {
            adsapi::StreamReadResult result{};
            ok = stream.read(handle, values.data(), readScans, 0, result) == 0 && result.scansLost == 0 &&
                 block(values.data(), result.scansRead, rateSet);
            full = result.scansRead == readScans;
            finished = result.finished != 0;
        }
    }
    // Reached after a failure as well, so the device is closed on every path that opened it.
    stream.stop(handle);
    api.deviceClose(&handle);
    return ok;
}

} // namespace kestrova::bench
