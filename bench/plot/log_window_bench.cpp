// A log of kestrova-log, 8 channels of N scans (default 10,000,000), in the real window, each
// figure beside a reference run on the same machine:
// - open to the first paint that shows every scan, next to a bare awk pass over the same file
//   (awk -F';' '{ n += NF } END { print n }': every line split into its fields);
// - the resident memory the scans added, per value;
// - redraws after zoom and pan;
// - following the log while a thread of this process appends 1,000,000 values a second
//   (125,000 scans of 8): the time from each write to the paint that shows it, and the processor
//   time of the window's thread against the wall time.
//   kestrova_plot_bench_log [scans, default 10000000] [seconds of following, default 20]
#include "bench_file.h"
#include "file_dialogs.h"
#include "log_format/log_description.h"
#include "paint_watch.h"
#include "plot/followed_file.h"
#include "plot_window.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kestrova::plot;
using namespace kestrova::plot::bench;

namespace {

constexpr int Channels = 8;
constexpr double Rate = 125000; // scans per second: a million values with 8 channels

QByteArray header() {
    kestrova::log_format::LogDescription log;
    log.start = QDateTime(QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC);
    log.board = QStringLiteral("PCI-1713 I/O=E800H");
    log.rate = Rate;
    for (int c = 0; c < Channels; ++c)
        log.columns.push_back({QStringLiteral("Канал %1 [±10 V] (В)").arg(c)});
    return kestrova::log_format::headerText(log, ',');
}

// Scans [from, to) as the logger writes them: the time, then 8 values of four decimals.
void appendScans(QByteArray& out, qint64 from, qint64 to) {
    char line[256];
    for (qint64 i = from; i < to; ++i) {
        const qint64 micros = i * 8; // 1 / 125000 s
        int n = std::snprintf(line, sizeof line, "%lld,%06lld", static_cast<long long>(micros / 1000000),
                              static_cast<long long>(micros % 1000000));
        // The logger writes the shortest decimal: no trailing zeros.
        while (line[n - 1] == '0')
            --n;
        if (line[n - 1] == ',')
            --n;
        for (int c = 0; c < Channels; ++c) {
            const double noise = static_cast<double>(((i + c) * 2654435761LL) % 1000) / 1000.0 - 0.5;
            const double v = (c + 1) * std::sin(static_cast<double>(i) * 1e-5 * (c + 1)) + 0.2 * noise;
            n += std::snprintf(line + n, sizeof line - std::size_t(n), ";%.4f", v);
        }
        for (int k = 0; k < n; ++k)
            if (line[k] == '.')
                line[k] = ',';
        out.append(line, n);
        out.append("\r\n");
    }
}

qint64 writeLog(const QByteArray& path, qint64 scans) {
    QFile file(QFile::decodeName(path));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray chunk = header();
    for (qint64 i = 0; i < scans; i += 20000) {
        appendScans(chunk, i, std::min(scans, i + 20000));
        file.write(chunk);
        chunk.clear();
    }
    return file.size();
}

double awkMilliseconds(const QByteArray& path) {
    QElapsedTimer timer;
    timer.start();
    QProcess awk;
    awk.start(QStringLiteral("awk"), {QStringLiteral("-F;"), QStringLiteral("{ n += NF } END { print n }"),
                                      QFile::decodeName(path)});
    awk.waitForFinished(-1);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double threadMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const qint64 scans = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000000;
    const int followSeconds = argc > 2 ? QByteArray(argv[2]).toInt() : 20;
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("log.csv")));
    const qint64 size = writeLog(path, scans);
    const double values = static_cast<double>(scans) * Channels;
    std::printf("platform %s, %lld scans of %d channels = %.0f values, file %.1f MB\n",
                qPrintable(QApplication::platformName()), static_cast<long long>(scans), Channels, values,
                static_cast<double>(size) / 1e6);

    awkMilliseconds(path); // the page cache warmed for both
    std::vector<double> awk;
    for (int i = 0; i < 3; ++i)
        awk.push_back(awkMilliseconds(path));
    std::printf("bare awk pass over the file (awk -F';' '{ n += NF }'): %.0f ms (median of 3)\n",
                percentiles(awk).median);

    const long idleKb = residentKilobytes();
    WatchedWindow shown;
    FileFollower& follower = shown.follower;
    PlotWindow& window = shown.window;
    PaintWatch& watch = shown.watch;
    const long shownKb = residentKilobytes();
    const double opened = watch.openUntilShown(follower, path, scans);
    const long loadedKb = residentKilobytes();
    std::printf(
        "open to the first paint of every scan: %.0f ms = %.2fx the awk pass (%zu paints on the way)\n",
        opened, opened / percentiles(awk).median, watch.paints.size());
    const double added = static_cast<double>(loadedKb - shownKb) * 1024;
    std::printf("resident memory the scans added: %.1f MB = %.2f bytes per value (recording %.2f bytes per "
                "value; the window alone %.1f MB, before it %.1f MB)\n",
                added / 1e6, added / values,
                static_cast<double>(testing::recordingOf(follower).memoryBytes()) / values,
                static_cast<double>(shownKb) / 1024, static_cast<double>(idleKb) / 1024);

    PlotWidget* plot = window.plot();
    const RedrawTimes redraws =
        timeZoomAndPan(*plot, const_cast<PlotView&>(window.view()), [&] { return window.files().extent(); });
    const Percentiles r = percentiles(redraws.steps);
    std::printf(
        "redraw after zoom or pan (200, plot %dx%d px): median %.2f ms, 95th %.2f ms, max %.2f ms; every "
        "scan in view: %.2f ms\n",
        plot->width(), plot->height(), r.median, r.p95, r.max, redraws.wholeView);

    // Following: a thread appends 1250 scans every 10 ms, as a logger's writes come.
    struct Write {
        double at;
        qint64 scans;
    };
    std::mutex lock;
    std::vector<Write> writes;
    std::atomic<bool> stop{false};
    const double followStart = static_cast<double>(watch.clock.nsecsElapsed()) / 1e6;
    std::thread writer([&] {
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND);
        qint64 written = scans;
        QByteArray chunk;
        const auto begin = std::chrono::steady_clock::now();
        for (int k = 1; !stop; ++k) {
            const qint64 due = scans + static_cast<qint64>(k * 0.01 * Rate);
            chunk.clear();
            appendScans(chunk, written, due);
            if (::write(fd, chunk.constData(), std::size_t(chunk.size())) != chunk.size())
                break;
            written = due;
            {
                const std::scoped_lock guard(lock);
                writes.push_back({static_cast<double>(watch.clock.nsecsElapsed()) / 1e6, written});
            }
            std::this_thread::sleep_until(begin + std::chrono::milliseconds(10 * k));
        }
        ::close(fd);
    });
    const double cpuStart = threadMilliseconds();
    watch.paints.clear();
    QElapsedTimer wall;
    wall.start();
    QEventLoop following;
    QTimer::singleShot(followSeconds * 1000, &following, &QEventLoop::quit);
    following.exec();
    const double cpu = threadMilliseconds() - cpuStart;
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    stop = true;
    writer.join();
    std::vector<double> latencies;
    std::size_t p = 0;
    for (const Write& w : writes) {
        while (p < watch.paints.size() && watch.paints[p].second < w.scans)
            ++p;
        if (p == watch.paints.size())
            break;
        latencies.push_back(watch.paints[p].first - w.at);
    }
    std::printf(
        "following %.0f values a second for %.0f s (%zu writes, %zu paints, from %.0f ms on): write to "
        "its paint median %.0f ms, 95th %.0f ms, max %.0f ms; the window's thread %.0f ms of processor "
        "= %.1f %% of one core\n",
        Rate * Channels, elapsed / 1000, writes.size(), watch.paints.size(), followStart,
        percentiles(latencies).median, percentiles(latencies).p95, percentiles(latencies).max, cpu,
        cpu / elapsed * 100);
    return 0;
}
