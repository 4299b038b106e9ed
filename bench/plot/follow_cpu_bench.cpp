// Processor time of kestrova-plot following a measurement at 10 readings per second, next to
// tail -f following the same file; the lines are written by this process.
//   kestrova_plot_bench_follow [seconds, default 60] [lines already in the file, default 600]
#include "bench_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace kestrova::plot::bench;

namespace {

// Gives -1 when the process has no readable status file or no VmRSS line.
qint64 residentKilobytesOf(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    qint64 kb = -1;
    while (status >> key)
        if (key == "VmRSS:" && status >> kb)
            break;
    return kb;
}

// User plus system time of a process, in seconds.
double processorSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    // The name in field 2 has no spaces here; utime and stime are fields 14 and 15.
    long long utime = 0;
    long long stime = 0;
    // Extraction splits at white space, so a space in the process name would shift the later
    // fields. If the process is gone, both times stay 0.
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15)
            stime = std::stoll(field);
    }
    // The kernel counts these times in clock ticks: at 100 ticks per second, 250 ticks are 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    const qint64 already = argc > 2 ? QByteArray(argv[2]).toLongLong() : 600;
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("Result.csv")));
    writeResultFile(path, already);

    QProcess plot;
    plot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    plot.start(QStringLiteral(KESTROVA_PLOT_PROGRAM), {QFile::decodeName(path)});
    QProcess tail;
    // "-n 0" makes tail skip the lines already there, so it handles only the ones appended below.
    tail.start(QStringLiteral("tail"), {"-f", "-n", "0", QFile::decodeName(path)});
    if (!plot.waitForStarted() || !tail.waitForStarted())
        return 1;
    QThread::sleep(2); // past start-up
    // These readings are subtracted at the end, so the cost of starting and of loading the
    // existing lines before this point is left out.
    const double plotStart = processorSeconds(plot.processId());
    const double tailStart = processorSeconds(tail.processId());
    QFile file(QFile::decodeName(path));
    file.open(QIODevice::WriteOnly | QIODevice::Append);
    QElapsedTimer clock;
    clock.start();
    qint64 written = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        // The index carries on from the lines already written, so the times keep rising: after 600
        // lines the first new one is at 60,1 s.
        file.write(resultLine(already + written++));
        // Without the flush, lines would gather in QFile's buffer and reach both readers in
        // bursts.
        file.flush();
        // Empties tail's output, which would otherwise pile up in this process.
        tail.readAllStandardOutput();
        // Each due time is counted from the start of the clock, so delays do not add up. After the
        // third line the loop sleeps until 300 ms, and if it is late it writes the next line at
        // once.
        const qint64 next = written * 100;
        if (next > clock.elapsed())
            QThread::msleep(static_cast<unsigned long>(next - clock.elapsed()));
    }
    const double elapsed = static_cast<double>(clock.elapsed()) / 1000;
    // Read while both programs are still running, as their /proc entries disappear once they have
    // ended and been reaped.
    const double plotUsed = processorSeconds(plot.processId()) - plotStart;
    const double tailUsed = processorSeconds(tail.processId()) - tailStart;
    std::printf("following %lld lines at 10 per second for %.0f s (file started with %lld lines):\n",
                static_cast<long long>(written), elapsed, static_cast<long long>(already));
    std::printf("  kestrova-plot: %.2f s of processor = %.2f %% of one core\n", plotUsed,
                plotUsed / elapsed * 100);
    std::printf("  tail -f:       %.2f s of processor = %.2f %% of one core\n", tailUsed,
                tailUsed / elapsed * 100);
    const qint64 size = QFileInfo(file).size();
    std::printf("  kestrova-plot resident memory: %.1f MB for a file of %.1f MB (%.2fx)\n",
                residentKilobytesOf(plot.processId()) / 1e3, size / 1e6,
                residentKilobytesOf(plot.processId()) * 1e3 / size);
    // tail -f does not end by itself, so it has to be told to stop before the waits below.
    plot.terminate();
    tail.terminate();
    plot.waitForFinished();
    tail.waitForFinished();
    return 0;
}
