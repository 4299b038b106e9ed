// The memory a log's recording takes for the values it holds, in the shapes that cost the most
// beside the common one: a wide header of few scans, and a gap after every scan. The log is
// written to a file, read as the window reads it and decimated to 1000 columns as the window
// keeps the points it draws; the resident memory that added is set beside the bare reference:
// the same values in one array of singles, 4 bytes each.
//   kestrova_plot_bench_log_memory COLUMNS SCANS [gaps]
#include "bench_file.h"
#include "decimation.h"
#include "log_channel_trace.h"
#include "log_recording.h"
#include "plot/followed_file.h"
#include "reading_series.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace kestrova::plot;
using namespace kestrova::plot::bench;

namespace {

qint64 writeLog(const QByteArray& path, int columns, qint64 scans, bool gaps) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QByteArray chunk =
        "kestrova-log;1\r\nНачало (UTC);2026-12-24T20:15:03.125Z\r\nПлата;PCI-1713 I/O=E800H\r\n"
        "Частота (скан/с);1000\r\nВремя (с)";
    // Names and values of a byte or two, so that a line of 30,000 columns stays within the
    // longest line a log may have.
    for (int c = 0; c < columns; ++c)
        chunk += ";x";
    chunk += "\r\n";
    qint64 scan = 0;
    for (qint64 i = 0; i < scans; ++i, ++scan) {
        chunk += QByteArray::number(double(scan) / 1000, 'g', 17).replace('.', ',');
        for (int c = 0; c < columns; ++c)
            chunk += ';' + QByteArray::number((i + c) % 10);
        chunk += "\r\n";
        if (gaps) {
            chunk +=
                "Пропущено сканов;1;с (с);" + QByteArray::number(double(scan + 1) / 1000, 'g', 17) + "\r\n";
            ++scan;
        }
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return file.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestrova_plot_bench_log_memory COLUMNS SCANS [gaps]\n");
        return 2;
    }
    const int columns = QByteArray(argv[1]).toInt();
    const qint64 scans = QByteArray(argv[2]).toLongLong();
    const bool gaps = argc > 3 && QByteArray(argv[3]) == "gaps";
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("log.csv")));
    const qint64 size = writeLog(path, columns, scans, gaps);
    const double values = double(columns) * double(scans);

    const qint64 bareBefore = residentKilobytes();
    std::vector<float> bare(std::size_t(values), 0.5f);
    const qint64 bareKb = residentKilobytes() - bareBefore;
    bare = {};

    const qint64 before = residentKilobytes();
    FileFollower file;
    file.open(path);
    do
        file.read(qint64(1) << 30);
    while (!file.caughtUp());
    const qint64 readKb = residentKilobytes() - before;
    const LogRecording& log = testing::recordingOf(file);
    std::vector<Decimator> drawn(std::size_t(log.columnCount()));
    for (int c = 0; c < log.columnCount(); ++c) {
        const LogChannelTrace trace(log, c);
        drawn[std::size_t(c)].points(trace, {0, trace.timeAt(trace.size() - 1) + 1e-3}, 1000);
    }
    const qint64 drawnKb = residentKilobytes() - before;
    std::printf(
        "%d columns x %lld scans%s (file %.1f MB, %lld scans read, %lld gaps): resident memory added "
        "%.1f MB = %.2f bytes per value, recording %.2f bytes per value; with the points drawn %.2f bytes "
        "per value; bare array of singles %.2f bytes per value; ratio %.2fx\n",
        columns, static_cast<long long>(scans), gaps ? ", a gap after each" : "", double(size) / 1e6,
        static_cast<long long>(log.size()), static_cast<long long>(log.gaps()), double(readKb) / 1024,
        double(readKb) * 1024 / values, double(log.memoryBytes()) / values, double(drawnKb) * 1024 / values,
        double(bareKb) * 1024 / values, double(drawnKb) / double(std::max<qint64>(bareKb, 1)));
    return 0;
}
