// kestrova-log next to a bare loop that reads the same stream as it does, on a 50 ms clock,
// and writes the same text with write(2), one after the other, each in a process of its own;
// and sigrok-cli on its demo driver at the same sample rate, where it is installed. Prints the
// scans lost, the processor time per sample of each and the ratio, and kestrova-log's resident
// memory along the way; checks that the two files are the same text.
//   kestrova_log_bench_throughput [seconds 60] [channels 8] [scans/s 125000] [board 0]
// On the stand-in (the driver library beside this program) by default; beside the comedi
// library on the model of the PCI-1713 in the test VM (scripts/vm-test.sh --bench).

#include "platform/program_directory.h"
#include "stand_in_runs.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using kestrova::bench::Ended;
using kestrova::bench::waitFor;

namespace {

int Channels = 8;
double Rate = 125000;
int Board = 0;
// The gain code of ±10 V on the stand-in as configured here and on the PCI-1713.
constexpr std::int16_t PlusMinusTen = 4;

// Writes the shortest fixed-notation text that reads back as the same value and returns the
// position just past it, with no terminating zero. The caller must leave 330 bytes free, since
// fixed notation spells out the zeros of very small and very large doubles.
char* fixed(char* at, double value) {
    return std::to_chars(at, at + 330, value, std::chars_format::fixed).ptr;
}

char* fixed(char* at, float value) {
    // Negative zero compares equal to zero, so this drops its sign; to_chars would otherwise write
    // "-0".
    if (value == 0.0f)
        value = 0.0f;
    return std::to_chars(at, at + 56, value, std::chars_format::fixed).ptr;
}

// The reference: the stream read into a buffer, every scan's line formatted with to_chars and
// each read's lines written with one write(2). No header but the same five lines' bytes.
int bareLoop(const char* path, std::int64_t scans, const QByteArray& header) {
    const int file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0 || ::write(file, header.constData(), header.size()) != header.size())
        return 1;
    const auto readScans = static_cast<std::size_t>(std::max(1.0, std::ceil(Rate * 0.1)));
    std::vector<char> text(readScans * (330 + static_cast<std::size_t>(Channels) * 57 + 2));
    std::int64_t scan = 0;
    const bool read = kestrova::bench::readStream(
        Board, Channels, PlusMinusTen, Rate, scans,
        [&](const float* values, std::int32_t scansRead, double rateSet) {
            char* at = text.data();
            for (std::int32_t i = 0; i < scansRead; ++i, ++scan) {
                at = fixed(at, static_cast<double>(scan) / rateSet);
                for (int c = 0; c < Channels; ++c) {
                    *at++ = ';';
                    at = fixed(at, values[static_cast<std::size_t>(i) * static_cast<std::size_t>(Channels) +
                                          static_cast<std::size_t>(c)]);
                }
                *at++ = '\r';
                *at++ = '\n';
            }
            const auto bytes = static_cast<std::size_t>(at - text.data());
            return bytes == 0 || ::write(file, text.data(), bytes) == static_cast<ssize_t>(bytes);
        });
    ::fsync(file);
    ::close(file);
    return read ? 0 : 1;
}

// Takes the number from a line such as "VmRSS:   5120 kB", here 5120. Gives -1 when the process is
// gone, or has ended and has no such line any more.
long residentKilobytes(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The logger beside this program (as the VM lays them out), else the build's.
QByteArray loggerProgram() {
    const QString beside = kestrova::programDirectory() + QStringLiteral("/kestrova-log");
    return QFile::exists(beside) ? QFile::encodeName(beside) : QByteArray(KESTROVA_LOG_PROGRAM);
}

// sigrok-cli's demo driver at the same sample rate into a text file, where it is installed and
// has as many analog channels (five); its processor seconds, or a negative number.
double sigrokSeconds(const QString& folder, std::int64_t scans) {
    if (Channels > 5 || ::access("/usr/bin/sigrok-cli", X_OK) != 0)
        return -1;
    const QByteArray rate = QByteArray::number(static_cast<long long>(Rate));
    QByteArray channels = "A0";
    for (int c = 1; c < Channels; ++c)
        channels += ",A" + QByteArray::number(c);
    const QByteArray samples = QByteArray::number(static_cast<long long>(scans));
    const QByteArray output = QFile::encodeName(folder + QStringLiteral("/sigrok.txt"));
    const pid_t sigrok = ::fork();
    if (sigrok == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::execl("/usr/bin/sigrok-cli", "sigrok-cli", "--driver", "demo", "--config",
                ("samplerate=" + rate).constData(), "--channels", channels.constData(), "--samples",
                samples.constData(), "-O", "analog", "-o", output.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const double processor = waitFor(sigrok).processorSeconds;
    // It writes one line per sample of each channel.
    const QByteArray text = fileContents(QFile::decodeName(output));
    return text.count('\n') >= scans * Channels ? processor : -1;
}

} // namespace

int main(int argc, char** argv) {
    const int duration = argc > 1 ? std::atoi(argv[1]) : 60;
    if (argc > 2)
        Channels = std::max(1, std::atoi(argv[2]));
    if (argc > 3)
        Rate = std::atof(argv[3]);
    if (argc > 4)
        Board = std::atoi(argv[4]);
    const auto scans = static_cast<std::int64_t>(duration * Rate);
    QTemporaryDir folder;
    if (!kestrova::bench::useSteppedStandIn(folder))
        return 1;
    const QByteArray logPath = QFile::encodeName(folder.filePath(QStringLiteral("log.csv")));
    const QByteArray barePath = QFile::encodeName(folder.filePath(QStringLiteral("bare.csv")));
    const QByteArray durationText = QByteArray::number(duration) + "s";
    const QByteArray channelList = Channels == 1 ? QByteArray("0") : "0-" + QByteArray::number(Channels - 1);
    const QByteArray rateText = QByteArray::number(Rate, 'g', 12);
    const QByteArray boardText = QByteArray::number(Board);
    const QByteArray program = loggerProgram();

    const pid_t logger = ::fork();
    if (logger == 0) {
        ::execl(program.constData(), "kestrova-log", "-d", boardText.constData(), "-c",
                channelList.constData(), "-r", "±10V", "-f", rateText.constData(), "-t",
                durationText.constData(), "-q", "--decimal-point", "-o", logPath.constData(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The bare loop writes the logger's header; it runs once the logger is done, as a board
    // runs one acquisition at a time.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QByteArray header;
    for (int i = 0; i < 100 && header.count('\n') < 5; ++i) {
        const QByteArray start = fileContents(QFile::decodeName(logPath));
        int lines = 0;
        qsizetype end = 0;
        while (lines < 5 && (end = start.indexOf('\n', end) + 1) > 0)
            ++lines;
        if (lines == 5)
            header = start.left(end);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<long> resident;
    for (int second = 0; second < duration + 30; ++second) {
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(logger), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid != 0)
            break;
        if (second % 5 == 0)
            resident.push_back(residentKilobytes(logger));
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const Ended logged = waitFor(logger);
    const pid_t bare = ::fork();
    if (bare == 0)
        ::_exit(bareLoop(barePath.constData(), scans, header));
    const Ended referenced = waitFor(bare);
    const double sigrok = sigrokSeconds(folder.path(), scans);

    const double samples = static_cast<double>(scans) * Channels;
    std::printf("%d channels x %s scans/s for %d s on board %d, one run after the other\n", Channels,
                rateText.constData(), duration, Board);
    std::printf("kestrova-log: exit %d (0: no scan lost), %.3f s processor, %.1f ns per sample\n",
                logged.status, logged.processorSeconds, logged.processorSeconds / samples * 1e9);
    std::printf("bare loop:    exit %d, %.3f s processor, %.1f ns per sample\n", referenced.status,
                referenced.processorSeconds, referenced.processorSeconds / samples * 1e9);
    std::printf("ratio kestrova-log / bare loop: %.2f (goal <= 1.3)\n",
                logged.processorSeconds / referenced.processorSeconds);
    if (sigrok >= 0)
        std::printf("sigrok-cli, demo driver, -O analog: %.3f s processor, %.1f ns per sample\n", sigrok,
                    sigrok / samples * 1e9);
    else
        std::printf("sigrok-cli: not run (not installed, or more than its five analog channels)\n");
    std::printf("kestrova-log resident memory every 5 s (KiB):");
    for (const long kilobytes : resident)
        std::printf(" %ld", kilobytes);
    std::printf("\n");
    const QByteArray logText = fileContents(QFile::decodeName(logPath));
    const QByteArray bareText = fileContents(QFile::decodeName(barePath));
    // The start times in the headers are the same line copied; the rest must match byte for byte.
    std::printf("files: %lld and %lld bytes, %s\n", static_cast<long long>(logText.size()),
                static_cast<long long>(bareText.size()),
                logText == bareText ? "the same text" : "DIFFERENT TEXT");
    return logged.status == 0 && referenced.status == 0 && logText == bareText ? 0 : 1;
}
