// Timed readings on the real timers and the real event loop: for one rate, the interval between
// successive lines handed to the operating system, the lines logged against the ideal count, and
// the processor time the measuring program uses.
//   kestrova_bench_timing FREQUENCY SECONDS
#include "measurement_session.h"
#include "process_usage.h"
#include "stamped_result_output.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

double percentile(const std::vector<double>& sorted, double fraction) {
    return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FREQUENCY SECONDS\n", argv[0]);
        return 2;
    }
    const int frequency = std::atoi(argv[1]);
    const int seconds = std::atoi(argv[2]);
    if (frequency < 1 || frequency > 10 || seconds < 1) {
        std::fputs("FREQUENCY is 1 to 10, SECONDS at least 1\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    kestrova::bench::StampedResultOutput output;
    kestrova::bench::MeasurementSession session(&output);
    // Far more than the run can log, so only "Выход" ends it.
    if (!session.start(frequency, 100'000'000, 9))
        return 1;
    using Clock = kestrova::bench::StampedResultOutput::Clock;
    const Clock::time_point started = Clock::now();
    const int interval = static_cast<int>(std::nearbyint(1000.0 / frequency));

    // The processor time is taken from one second in, past the window's first paint (fonts
    // loaded, layouts made), so it shows what measuring costs, not what opening the window does.
    constexpr int WarmUpMilliseconds = 1000;
    Clock::time_point warm{};
    Milliseconds processorWhenWarm{};
    QTimer::singleShot(WarmUpMilliseconds, Qt::PreciseTimer, [&] {
        warm = Clock::now();
        processorWhenWarm = kestrova::bench::processorTime();
    });

    Milliseconds elapsed{};
    Milliseconds measured{};
    Milliseconds processorUsed{};
    long long counted = 0;
    // Half an interval past a whole number of them, so the last tick does not race the stop.
    QTimer::singleShot(seconds * 1000 + WarmUpMilliseconds + interval / 2, Qt::PreciseTimer, [&] {
        const Clock::time_point now = Clock::now();
        elapsed = now - started;
        measured = now - warm;
        processorUsed = kestrova::bench::processorTime() - processorWhenWarm;
        counted = session.counted();
        session.runForm()->controls().cmdExit->click();
        QCoreApplication::quit();
    });
    QApplication::exec();

    const auto& times = output.lineTimes();
    std::vector<double> intervals;
    for (std::size_t i = 1; i < times.size(); ++i)
        intervals.push_back(Milliseconds(times[i] - times[i - 1]).count());
    if (intervals.empty()) {
        std::fputs("fewer than two readings were logged\n", stderr);
        return 1;
    }
    std::sort(intervals.begin(), intervals.end());
    const long long ideal = static_cast<long long>(elapsed.count() / interval);
    const double median = percentile(intervals, 0.5);
    const double p99 = percentile(intervals, 0.99);
    std::printf("frequency %d (nominal %d ms), %.1f s on the %s platform:\n", frequency, interval,
                elapsed.count() / 1000, qPrintable(QGuiApplication::platformName()));
    std::printf("  interval between lines: median %.3f ms (%+.3f), p99 %.3f ms (%+.3f), min %.3f ms,"
                " max %.3f ms\n",
                median, median - interval, p99, p99 - interval, intervals.front(), intervals.back());
    std::printf("  lines logged %zu, counter %lld, ideal %lld, lost %lld\n", times.size(), counted, ideal,
                ideal - static_cast<long long>(times.size()));
    std::printf("  processor time %.1f ms in %.1f s after the first second: %.1f ms per minute, %.3f %% of"
                " one core\n",
                processorUsed.count(), measured.count() / 1000,
                processorUsed.count() * 60000 / measured.count(),
                100 * processorUsed.count() / measured.count());
    return 0;
}
