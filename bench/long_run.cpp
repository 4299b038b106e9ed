// A long measurement at full speed: the real read-timer handler called back to back (the event
// loop let in every thousand readings, so windows repaint and the real timers tick as well) into
// a real result file, until the requested number is logged and the next reading finishes it.
// Prints resident memory along the way and checks the file against the counter.
//   kestrova_bench_long_run READINGS
#include "measurement_session.h"
#include "process_usage.h"
#include "support/user_steps.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Every line of the file is whole and in order: "seconds;reading" with CR LF, times never
// going back. Returns the number of lines, or -1 at the first line that is not.
long long checkedLineCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    static const QRegularExpression lineForm(QStringLiteral("^\\d+(\\.\\d+)?;-?\\d+\\.\\d{9}$"));
    long long lines = 0;
    double lastTime = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0)
            return -1;
        const QString line = QString::fromLatin1(bytes.mid(start, end - start));
        const double time = line.section(u';', 0, 0).toDouble();
        if (!lineForm.match(line).hasMatch() || time < lastTime) {
            std::fprintf(stderr, "line %lld is not a whole reading in order: %s\n", lines + 1,
                         qPrintable(line));
            return -1;
        }
        lastTime = time;
        ++lines;
        start = end + 2;
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    const long long readings = argc == 2 ? std::atoll(argv[1]) : 0;
    if (readings < 4) {
        std::fprintf(stderr, "usage: %s READINGS (at least 4)\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    kestrova::bench::MeasurementSession session;
    if (!session.start(10, readings, 9))
        return 1;
    const QString path = session.runForm()->resultFilePath();
    const auto started = std::chrono::steady_clock::now();
    const long rssAtStart = kestrova::bench::residentKilobytes();
    std::printf("readings %10d  resident %7ld KiB\n", 0, rssAtStart);

    long long nextCheckpoint = readings / 4;
    long long lastCounted = 0;
    long long calls = 0;
    while (kestrova::RunForm* form = session.runForm()) {
        lastCounted = session.counted();
        if (lastCounted >= nextCheckpoint && nextCheckpoint <= readings) {
            std::printf("readings %10lld  resident %7ld KiB\n", lastCounted,
                        kestrova::bench::residentKilobytes());
            std::fflush(stdout);
            nextCheckpoint += readings / 4;
        }
        kestrova::testing::readTimerTick(*form);
        if (++calls % 1000 == 0)
            QCoreApplication::processEvents();
    }
    kestrova::testing::deleteUnloaded();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long rssAtEnd = kestrova::bench::residentKilobytes();

    const long long lines = checkedLineCount(path);
    std::printf("finished after %lld handler calls in %.1f s (%.1f us per reading)\n", calls, seconds,
                seconds * 1e6 / static_cast<double>(calls));
    std::printf("resident memory: %ld KiB at start, %ld KiB at the end (%+ld KiB)\n", rssAtStart, rssAtEnd,
                rssAtEnd - rssAtStart);
    std::printf("counter %lld, requested %lld, lines in the file %lld, file size %lld bytes: %s\n",
                lastCounted, readings, lines, static_cast<long long>(QFile(path).size()),
                lines == lastCounted && lines == readings ? "every counted reading is in the file"
                                                          : "MISMATCH");
    return lines == lastCounted && lines == readings ? 0 : 1;
}
