// Draws result files of the same readings in three time orders with the real program
// (kestrova-plot --png) and prints, for each, the wall and processor time and the peak resident
// memory, and their ratio to the file in time order, the reference run beside them:
//   kestrova_plot_bench_order [lines, default 10000000] [runs, default 3]
#include "bench_file.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kestrova::plot::bench;

namespace {

// One child's cost; exitCode keeps -1 for a child that did not exit by itself, so only 0 counts as
// success.
struct Run {
    double seconds = 0;
    double processorSeconds = 0; // user and system: steadier than the wall time on a busy machine
    long peakKilobytes = 0;
    int exitCode = -1;
};

// Starts the program as a child process, so that its figures leave out this benchmark's own work.
// The wall time runs from before the fork until the child is reaped, and so includes loading the
// program. A failed exec ends the child with 127, which comes back as the exit code.
Run drawOnce(const QByteArray& file, const QByteArray& picture) {
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(KESTROVA_PLOT_PROGRAM, "kestrova-plot", "--png", picture.constData(), file.constData(),
                nullptr);
        ::_exit(127);
    }
    int status = 0;
    // wait4 gives the usage of this child alone; RUSAGE_CHILDREN would report the highest peak of
    // all children waited for so far, and a large early run would hide smaller later ones.
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9,
            seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Returns one whole run, the one in the middle by wall time, so its processor time and peak belong
// together and are not medians of their own. With 3 runs that is index 1, with 4 the upper middle,
// index 2. Needs at least one run.
Run medianOf(const QByteArray& file, const QByteArray& picture, int runs) {
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(drawOnce(file, picture));
    std::sort(all.begin(), all.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return all[all.size() / 2];
}

// The lines of an in-order file, written in the order given.
void writeInOrder(const QByteArray& path, const std::vector<qint64>& order) {
    QFile file(QFile::decodeName(path));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray chunk;
    for (const qint64 line : order) {
        chunk += resultLine(line);
        // Lines are gathered into pieces of just over 1 MiB, to keep the writes few without
        // holding the whole file in memory.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    // The last piece seldom reaches the limit, so it is written here.
    file.write(chunk);
}

} // namespace

int main(int argc, char** argv) {
    const qint64 lines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray picture = folder + "/out.png";
    std::vector<qint64> order(static_cast<std::size_t>(lines));
    std::iota(order.begin(), order.end(), 0);
    struct Case {
        const char* name;
        QByteArray path;
    };
    std::vector<Case> cases;
    // Takes order by reference and writes it as it stands at the call, so each rearrangement below
    // has to come right before its own add.
    const auto add = [&](const char* name, const char* file) {
        cases.push_back({name, folder + "/" + file});
        writeInOrder(cases.back().path, order);
    };
    add("in time order", "rising.csv");
    std::reverse(order.begin(), order.end());
    add("in falling time order", "falling.csv");
    // The fixed seed repeats the same shuffle from one start of the benchmark to the next, for the
    // same number of lines.
    std::shuffle(order.begin(), order.end(), std::mt19937_64(7));
    add("in random order", "random.csv");
    order = {};
    std::printf("%lld lines, median of %d runs of kestrova-plot --png each, offscreen\n",
                static_cast<long long>(lines), runs);
    Run reference;
    for (const Case& c : cases) {
        const Run run = medianOf(c.path, picture, runs);
        // The first case is the reference for every ratio, its own being 1.00, so the file in time
        // order must be added first.
        if (&c == &cases.front())
            reference = run;
        std::printf("%-22s %6.2f s (%.2fx), processor %6.2f s (%.2fx), peak %6.1f MB (%.2fx)%s\n", c.name,
                    run.seconds, run.seconds / reference.seconds, run.processorSeconds,
                    run.processorSeconds / reference.processorSeconds, run.peakKilobytes / 1e3,
                    static_cast<double>(run.peakKilobytes) / static_cast<double>(reference.peakKilobytes),
                    run.exitCode == 0 ? "" : " FAILED");
        // Checked after the row is printed, so the failed case is still shown before the benchmark
        // stops.
        if (run.exitCode != 0)
            return 1;
    }
    return 0;
}
