// kestrova-log on the stand-in at 8 channels × 125,000 scans/s (a million samples a second),
// writing the CSV form and the WAV form at once, each in a process of its own, next to a bare
// loop that reads the same stream and writes its floats as they come with write(2). Prints the
// processor time per sample of each, their ratios, and the bytes per value of each file.
//   kestrova_log_bench_formats [seconds, default 30]

#include "stand_in_runs.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using kestrova::bench::Ended;
using kestrova::bench::waitFor;

namespace {

constexpr int Channels = 8;
constexpr double Rate = 125000;
// The gain code of ±10 V on the stand-in as configured here.
constexpr std::int16_t PlusMinusTen = 4;

// The reference: the stream read into a buffer and each read's floats written as they are.
int bareLoop(const char* path, std::int64_t scans) {
    const int file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        return 1;
    const bool read = kestrova::bench::readStream(
        0, Channels, PlusMinusTen, Rate, scans, [file](const float* values, std::int32_t scansRead, double) {
            const auto bytes = static_cast<std::size_t>(scansRead) * Channels * sizeof(float);
            return bytes == 0 || ::write(file, values, bytes) == static_cast<ssize_t>(bytes);
        });
    ::fsync(file);
    ::close(file);
    return read ? 0 : 1;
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
