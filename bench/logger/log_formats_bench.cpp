// kestrova-log on the stand-in at 8 channels × 125,000 scans/s (a million samples a second),
// writing the CSV form and the WAV form at once, each in a process of its own, next to a bare
// loop that reads the same stream and writes its floats as they come with write(2). Prints the
// processor time per sample of each, their ratios, and the bytes per value of each file.
//   kestrova_log_bench_formats [seconds, default 30]

#include "adsapi_stream.h"
#include "driver/adsapi.h"
#include "driver/stream_api.h"
#include "platform/posix_library_loader.h"
#include "platform/program_directory.h"
#include "stand_in_runs.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using kestrova::bench::Ended;
using kestrova::bench::waitFor;

namespace {

constexpr int Channels = 8;
constexpr double Rate = 125000;
constexpr auto BlockInterval = std::chrono::milliseconds(20);

// The reference: the stream read into a buffer and each read's floats written as they are.
int bareLoop(const char* path, std::int64_t scans) {
    kestrova::PosixLibraryLoader loader(kestrova::programDirectory());
    kestrova::AdsApi api(loader);
    kestrova::StreamApi stream(api);
    kestrova::adsapi::Handle handle = 0;
    if (api.deviceOpen(0, &handle) != 0)
        return 1;
    std::vector<kestrova::adsapi::StreamChannel> channels;
    for (int c = 0; c < Channels; ++c)
        channels.push_back({static_cast<std::int16_t>(c), 4});
    const kestrova::adsapi::StreamRequest request{channels.data(), Channels, 0, Rate, scans};
    double rateSet = 0;
    if (stream.start(handle, request, rateSet) != 0)
        return 1;
    const int file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        return 1;
    // Blocks of 50 ms as the logger reads them; a short block waits for the next one, as the
    // logger's reads do, rather than asking again at once.
    const auto readScans = static_cast<std::int32_t>(Rate * 0.05);
    std::vector<float> values(static_cast<std::size_t>(readScans) * Channels);
    auto lastRead = std::chrono::steady_clock::now();
    bool blockShort = false;
    for (;;) {
        if (blockShort)
            std::this_thread::sleep_until(lastRead + BlockInterval);
        lastRead = std::chrono::steady_clock::now();
        kestrova::adsapi::StreamReadResult result{};
        if (stream.read(handle, values.data(), readScans, 20, result) != 0 || result.scansLost != 0)
            return 1;
        blockShort = result.scansRead < readScans && result.finished == 0;
        const auto bytes = static_cast<std::size_t>(result.scansRead) * Channels * sizeof(float);
        if (bytes > 0 && ::write(file, values.data(), bytes) != static_cast<ssize_t>(bytes))
            return 1;
        if (result.finished)
            break;
    }
    stream.stop(handle);
    ::fsync(file);
    ::close(file);
    api.deviceClose(&handle);
    return 0;
}

pid_t startLogger(const QByteArray& path, const QByteArray& duration) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(KESTROVA_LOG_PROGRAM, "kestrova-log", "-c", "0-7", "-f", "125000", "-t", duration.constData(),
                "-q", "--decimal-point", "-o", path.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

} // namespace

int main(int argc, char** argv) {
    const int duration = argc > 1 ? std::atoi(argv[1]) : 30;
    const auto scans = static_cast<std::int64_t>(duration * Rate);
    QTemporaryDir folder;
    if (!kestrova::bench::useSteppedStandIn(folder))
        return 1;
    const QString csvPath = folder.filePath(QStringLiteral("log.csv"));
    const QString wavPath = folder.filePath(QStringLiteral("log.wav"));
    const QByteArray barePath = QFile::encodeName(folder.filePath(QStringLiteral("bare.f32")));
    const QByteArray durationText = QByteArray::number(duration) + "s";

    const pid_t csv = startLogger(QFile::encodeName(csvPath), durationText);
    const pid_t wav = startLogger(QFile::encodeName(wavPath), durationText);
    const pid_t bare = ::fork();
    if (bare == 0)
        ::_exit(bareLoop(barePath.constData(), scans));
    const Ended csvRun = waitFor(csv);
    const Ended wavRun = waitFor(wav);
    const Ended bareRun = waitFor(bare);

    const double samples = static_cast<double>(scans) * Channels;
    const auto perValue = [&](const QString& path) {
        return static_cast<double>(QFileInfo(path).size()) / samples;
    };
    std::printf("8 channels x 125000 scans/s for %d s on the stand-in, the three runs at once\n", duration);
    std::printf("kestrova-log, CSV: exit %d (0: no scan lost), %.3f s processor, %.1f ns per sample, %.2f "
                "bytes per value\n",
                csvRun.status, csvRun.processorSeconds, csvRun.processorSeconds / samples * 1e9,
                perValue(csvPath));
    std::printf("kestrova-log, WAV: exit %d, %.3f s processor, %.1f ns per sample, %.2f bytes per value\n",
                wavRun.status, wavRun.processorSeconds, wavRun.processorSeconds / samples * 1e9,
                perValue(wavPath));
    std::printf("bare loop of floats: exit %d, %.3f s processor, %.1f ns per sample\n", bareRun.status,
                bareRun.processorSeconds, bareRun.processorSeconds / samples * 1e9);
    std::printf("ratios: WAV / CSV %.2f, WAV / bare loop %.2f\n",
                wavRun.processorSeconds / csvRun.processorSeconds,
                wavRun.processorSeconds / bareRun.processorSeconds);
    return csvRun.status == 0 && wavRun.status == 0 && bareRun.status == 0 ? 0 : 1;
}
