// The same log of 8 channels and N scans (default 10,000,000), written by the logger's own
// writers as CSV and as WAV, each opened in the real window in a process of its own: the time to
// the first paint that shows every scan, and the resident memory the scans added per value. Next
// to each, a bare pass over the same file: awk splitting the CSV's lines into fields, and
// libsndfile reading the WAV's floats into one array.
//   kestrova_plot_bench_formats [scans, default 10000000]
#include "bench_file.h"
#include "csv_log_writer.h"
#include "file_dialogs.h"
#include "paint_watch.h"
#include "plot/followed_file.h"
#include "plot_window.h"
#include "wav_log_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <sndfile.h>
#include <vector>

using namespace kestrova;
using namespace kestrova::plot;
using namespace kestrova::plot::bench;

namespace {

constexpr int Channels = 8;
constexpr double Rate = 125000;

void writeLog(logger::LogWriter& writer, qint64 scans) {
    log_format::LogDescription log;
    log.start = QDateTime(QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC);
    log.board = QStringLiteral("PCI-1713 I/O=E800H");
    log.rate = Rate;
    for (int c = 0; c < Channels; ++c)
        log.columns.push_back({QStringLiteral("Канал %1 [±10 V] (В)").arg(c)});
    writer.begin(log);
    float volts[Channels];
    for (qint64 i = 0; i < scans; ++i) {
        for (int c = 0; c < Channels; ++c) {
            // A noisy sine of the card's 12 bits: the values a real log holds.
            const double noise = double(((i + c) * 2654435761LL) % 1000) / 1000.0 - 0.5;
            volts[c] = float(
                std::round(((c + 1) * std::sin(double(i) * 1e-5 * (c + 1)) + 0.2 * noise) * 204.8) / 204.8);
        }
        writer.scan(i, volts);
        if (writer.pendingBytes() >= (std::size_t{4} << 20))
            writer.write();
    }
    writer.finish();
}

std::vector<logger::ColumnSource> columns() {
    std::vector<logger::ColumnSource> all;
    for (int c = 0; c < Channels; ++c)
        all.push_back({c});
    return all;
}

double bareMilliseconds(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    if (path.endsWith(u".csv")) {
        QProcess awk;
        awk.start(QStringLiteral("awk"),
                  {QStringLiteral("-F;"), QStringLiteral("{ n += NF } END { print n }"), path});
        awk.waitForFinished(-1);
    } else {
        SF_INFO info{};
        SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        std::vector<float> all(std::size_t(info.frames * info.channels));
        sf_readf_float(sound, all.data(), info.frames);
        sf_close(sound);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// In the child: open one file in the window, print "MILLISECONDS BYTES_PER_VALUE".
int openInWindow(const QByteArray& path, qint64 scans) {
    WatchedWindow shown;
    const long shownKb = residentKilobytes();
    const double opened = shown.watch.openUntilShown(shown.follower, path, scans);
    const double added = double(residentKilobytes() - shownKb) * 1024;
    std::printf("%.1f %.3f\n", opened, added / (double(scans) * Channels));
    return 0;
}

struct Opened {
    double milliseconds = 0;
    double bytesPerValue = 0;
};

Opened openInChild(const char* self, const QString& path, qint64 scans) {
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--open"), path, QString::number(scans)});
    child.waitForFinished(-1);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        return {};
    return {figures[0].toDouble(), figures[1].toDouble()};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--open")
        return openInWindow(argv[2], QByteArray(argv[3]).toLongLong());
    const qint64 scans = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000000;
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("log.csv"));
    const QString wavPath = dir.filePath(QStringLiteral("log.wav"));
    {
        logger::CsvLogWriter csv(logger::LogFile::create(QFile::encodeName(csvPath)), columns(), '.');
        writeLog(csv, scans);
        logger::WavLogWriter wav(logger::LogFile::create(QFile::encodeName(wavPath)), columns());
        writeLog(wav, scans);
    }
    const double values = double(scans) * Channels;
    std::printf("platform %s, %lld scans of %d channels = %.0f values\n",
                qPrintable(QApplication::platformName()), static_cast<long long>(scans), Channels, values);
    Opened opened[2];
    const QString paths[2] = {csvPath, wavPath};
    for (int f = 0; f < 2; ++f) {
        bareMilliseconds(paths[f]); // the page cache warmed
        const double bare = bareMilliseconds(paths[f]);
        opened[f] = openInChild(argv[0], paths[f], scans);
        std::printf(
            "%s: file %.2f bytes per value; open to the first paint of every scan %.0f ms = %.2fx its bare "
            "pass (%.0f ms); memory %.2f bytes per value\n",
            f == 0 ? "CSV" : "WAV", double(QFileInfo(paths[f]).size()) / values, opened[f].milliseconds,
            opened[f].milliseconds / bare, bare, opened[f].bytesPerValue);
    }
    std::printf("WAV / CSV open time: %.2f (goal <= 0.25)\n",
                opened[1].milliseconds / opened[0].milliseconds);
    return 0;
}
