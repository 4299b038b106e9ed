// kestrova-log idling: 8 channels at low rates on the stand-in, next to sigrok-cli's demo
// driver with 8 analog channels at the same sample rate, both at the same time, each in a
// process of its own, written to text files. Prints each one's processor time and context
// switches a second while it runs (from its threads' counters in /proc, between the second
// second and the last, leaving out the start and the end), and their ratio; asserts nothing.
//   kestrova_log_bench_idle [seconds 20]

#include "platform/program_directory.h"
#include "stand_in_runs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using kestrova::bench::waitFor;

namespace {

constexpr const char* Sigrok = "/usr/bin/sigrok-cli";

pid_t spawn(const char* program, const std::vector<QByteArray>& arguments) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        std::vector<char*> argv;
        for (const QByteArray& argument : arguments)
            argv.push_back(const_cast<char*>(argument.constData()));
        argv.push_back(nullptr);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    return pid;
}

// The logger beside this program, else the build's.
QByteArray loggerProgram() {
    const QString beside = kestrova::programDirectory() + QStringLiteral("/kestrova-log");
    return QFile::exists(beside) ? QFile::encodeName(beside) : QByteArray(KESTROVA_LOG_PROGRAM);
}

struct Counters {
    double processorSeconds = 0;
    double contextSwitches = 0;
};

// A running process's processor time (nanoseconds, /proc/PID/task/*/schedstat) and context
// switches (the threads' status), summed over its threads.
Counters countersOf(pid_t pid) {
    Counters counters;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            counters.processorSeconds += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
        QFile status(tasks + u'/' + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                counters.contextSwitches += line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    }
    return counters;
}

Counters between(const Counters& first, const Counters& last, double seconds) {
    return {(last.processorSeconds - first.processorSeconds) / seconds,
            (last.contextSwitches - first.contextSwitches) / seconds};
}

void print(const char* who, const Counters& rate, int status) {
    std::printf("  %-12s %6.3f ms processor a second, %5.1f context switches a second (exit %d)\n", who,
                rate.processorSeconds * 1000, rate.contextSwitches, status);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 20;
    QTemporaryDir folder;
    if (!kestrova::bench::useSteppedStandIn(folder))
        return 1;
    const bool sigrok = ::access(Sigrok, X_OK) == 0;
    const QByteArray program = loggerProgram();
    const QByteArray duration = QByteArray::number(seconds) + "s";
    bool failed = false;
    std::printf("8 channels for %d s, kestrova-log on the stand-in and sigrok-cli's demo driver at once\n",
                seconds);
    for (const int rate : {1, 10, 100, 1000}) {
        const QByteArray rateText = QByteArray::number(rate);
        const QByteArray log = QFile::encodeName(folder.filePath(QStringLiteral("idle-%1.csv").arg(rate)));
        const pid_t logger = spawn(program.constData(), {"kestrova-log", "-c", "0-7", "-f", rateText, "-t",
                                                         duration, "-q", "--decimal-point", "-o", log});
        const QByteArray text = QFile::encodeName(folder.filePath(QStringLiteral("sigrok-%1.txt").arg(rate)));
        const pid_t demo =
            sigrok ? spawn(Sigrok,
                           {"sigrok-cli", "--driver", "demo:analog_channels=8:logic_channels=0", "--config",
                            "samplerate=" + rateText, "--time", duration, "-O", "analog", "-o", text})
                   : -1;
        // The counters while both run: from the second second to the last.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const Counters loggerFirst = countersOf(logger);
        const Counters demoFirst = demo > 0 ? countersOf(demo) : Counters{};
        const auto window = std::chrono::seconds(seconds - 3);
        std::this_thread::sleep_for(window);
        const double span = std::chrono::duration<double>(window).count();
        const Counters loggerRate = between(loggerFirst, countersOf(logger), span);
        const Counters demoRate = demo > 0 ? between(demoFirst, countersOf(demo), span) : Counters{};
        const Ended logged = waitFor(logger);
        std::printf("%d scans/s:\n", rate);
        print("kestrova-log", loggerRate, logged.status);
        failed = failed || logged.status != 0;
        if (demo < 0) {
            std::printf("  sigrok-cli: not run (not installed)\n");
            continue;
        }
        // sigrok-cli 0.7 ends with a GLib assertion and exit 1 after a whole run.
        print("sigrok-cli", demoRate, waitFor(demo).status);
        std::printf("  ratio kestrova-log / sigrok-cli: processor %.2f, context switches %.2f (goal <= 1)\n",
                    loggerRate.processorSeconds / demoRate.processorSeconds,
                    loggerRate.contextSwitches / demoRate.contextSwitches);
    }
    return failed ? 1 : 0;
}
