// Opens a large result file in the real window and prints: the time from opening to the first
// paint that shows every reading, resident memory against the file's size, the time of a
// redraw after zoom and pan, and how long a line appended by another process takes to be
// painted; each next to a bare read of the same file.
//   kestrova_plot_bench_window [lines, default 1000000]
#include "bench_file.h"
#include "file_dialogs.h"
#include "plot/followed_file.h"
#include "plot_window.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>
#include <vector>

using namespace kestrova::plot;
using namespace kestrova::plot::bench;

namespace {

// Reading the file with read(2) and counting its lines: the floor for any reader.
double bareReadMilliseconds(const QByteArray& path, qint64* lines) {
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(path.constData(), O_RDONLY);
    std::vector<char> buffer(1 << 20);
    *lines = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
        *lines += std::count(buffer.data(), buffer.data() + got, '\n');
    ::close(fd);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Notes when a paint of the plot shows the wanted number of readings; the paint itself is over
// when the event filter returns, so the time is taken right after it.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* plot, const FileFollower& follower) : plot_(plot), follower_(follower) {
        plot->installEventFilter(this);
    }
    qsizetype wanted = -1;
    QElapsedTimer clock;
    double paintedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == plot_ && event->type() == QEvent::Paint &&
            testing::seriesOf(follower_).size() == wanted && paintedAt < 0) {
            plot_->removeEventFilter(this);
            QApplication::sendEvent(plot_, event); // paint now, to time its end
            paintedAt = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            plot_->installEventFilter(this);
            return true;
        }
        return false;
    }

private:
    QWidget* plot_;
    const FileFollower& follower_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("Result.csv")));
    const qint64 size = writeResultFile(path, lines);
    std::printf("platform %s, %lld lines, file %.1f MB\n", qPrintable(QApplication::platformName()),
                static_cast<long long>(lines), size / 1e6);

    qint64 counted = 0;
    bareReadMilliseconds(path, &counted); // warm the page cache for both
    std::vector<double> bare;
    for (int i = 0; i < 5; ++i)
        bare.push_back(bareReadMilliseconds(path, &counted));
    std::printf("bare read(2) of the file, counting lines: %.1f ms (median of 5), %lld lines\n",
                percentiles(bare).median, static_cast<long long>(counted));
    const qint64 idleKb = residentKilobytes();
    FileFollower follower;
    QtFileDialogs dialogs;
    PlotWindow window(follower, dialogs, QLocale());
    PaintWatch watch(window.plot(), follower);
    watch.wanted = lines;
    window.show();
    app.processEvents();
    const qint64 shownKb = residentKilobytes();
    watch.clock.start();
    follower.followFile(path);
    while (watch.paintedAt < 0)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 loadedKb = residentKilobytes();
    std::printf("open to first paint with every reading: %.1f ms (%.1fx the bare read)\n", watch.paintedAt,
                watch.paintedAt / percentiles(bare).median);
    std::printf("resident memory: %.1f MB in all = %.2fx the file; the file's readings added %.1f MB = %.2fx "
                "(program with an empty window: %.1f MB, before the window: %.1f MB)\n",
                loadedKb / 1e3, loadedKb * 1e3 / size, (loadedKb - shownKb) / 1e3,
                (loadedKb - shownKb) * 1e3 / size, shownKb / 1e3, idleKb / 1e3);
    std::printf("series: %.1f MB for %lld readings\n", testing::seriesOf(follower).memoryBytes() / 1e6,
                static_cast<long long>(testing::seriesOf(follower).size()));

    // Redraws after zoom and pan, each a synchronous repaint of the plot.
    PlotWidget* plot = window.plot();
    const RedrawTimes redraws =
        timeZoomAndPan(*plot, const_cast<PlotView&>(window.view()), [&] { return window.files().extent(); });
    const Percentiles r = percentiles(redraws.steps);
    std::printf("redraw after zoom or pan (200, plot %dx%d px): median %.2f ms, 95th %.2f ms, max %.2f ms; "
                "all readings in view: %.2f ms\n",
                plot->width(), plot->height(), r.median, r.p95, r.max, redraws.wholeView);
    {
        // What decimation saves: the same plot's every reading joined by one polyline.
        const ReadingSeries& series = testing::seriesOf(follower);
        QElapsedTimer timer;
        QImage image(plot->size(), QImage::Format_RGB32);
        std::vector<QPointF> points(static_cast<std::size_t>(series.size()));
        const double span = series.lastTime() - series.firstTime();
        for (qsizetype i = 0; i < series.size(); ++i)
            points[static_cast<std::size_t>(i)] =
                QPointF((series.timeAt(i) - series.firstTime()) / span * image.width(),
                        image.height() / 2.0 - series.valueAt(i) * image.height() / 6.0);
        timer.start();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::blue, 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        painter.end();
        std::printf("bare polyline of every reading, same pen, no decimation: %.1f ms\n",
                    static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    // Lines appended by another process one at a time, 10 per second: time to the paint that
    // shows each.
    QProcess writer;
    writer.start(QStringLiteral("/bin/sh"), {"-c", "exec cat >> \"$1\"", "sh", QFile::decodeName(path)});
    writer.waitForStarted();
    std::vector<double> latencies;
    for (int i = 0; i < 50; ++i) {
        watch.wanted = testing::seriesOf(follower).size() + 1;
        watch.paintedAt = -1;
        writer.write(resultLine(lines + i));
        watch.clock.start();
        writer.waitForBytesWritten();
        while (watch.paintedAt < 0)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        latencies.push_back(watch.paintedAt);
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 100)
            app.processEvents(QEventLoop::WaitForMoreEvents, 100 - static_cast<int>(pause.elapsed()));
    }
    writer.closeWriteChannel();
    writer.waitForFinished();
    const Percentiles l = percentiles(latencies);
    std::printf("line appended by another process to its paint (50 lines, 10 per second): median %.1f ms, "
                "95th %.1f ms, max %.1f ms\n",
                l.median, l.p95, l.max);
    // Last, so that the freed buffer cannot swell the figures above.
    {
        const qint64 before = residentKilobytes();
        QFile whole(QFile::decodeName(path));
        whole.open(QIODevice::ReadOnly);
        const QByteArray all = whole.readAll();
        std::printf("bare read of the whole file into memory: +%.1f MB resident (%.2fx the file)\n",
                    (residentKilobytes() - before) / 1e3, (residentKilobytes() - before) * 1e3 / size);
    }

    return 0;
}
