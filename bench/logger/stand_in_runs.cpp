#include "stand_in_runs.h"

#include <QFile>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>

namespace kestrova::bench {
namespace {

constexpr const char* Configuration = "time-step 0.001\n"
                                      "device 0 \"PCI-1713 I/O=E800H\"\n"
                                      "  channels 32 16\n"
                                      "  gain 4 \"\\xB110 V\" -10 10\n"
                                      "  signal 0 sine 9 13\n"
                                      "  signal 1 sine 5 7 1\n"
                                      "  signal 2 ramp -10 10 0.5\n"
                                      "  signal 3 sine 0.01 1\n"
                                      "  signal * sine 3 50 -2\n";

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

} // namespace

bool useSteppedStandIn(const QTemporaryDir& folder) {
    const QString config = folder.filePath(QStringLiteral("bench.cfg"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(Configuration) < 0)
        return false;
    ::setenv("ADSAPI_SIM_CONFIG", QFile::encodeName(config).constData(), 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    return true;
}

Ended waitFor(pid_t pid) {
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

} // namespace kestrova::bench
