/*
 * Reads what this process has used so far from the system: memory from the proc file system,
 * processor time from getrusage.
 */
#include "process_usage.h"

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace kestrova::bench {

long residentKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    // Stays -1 when no VmRSS line is found, the same answer as for a file that cannot be opened.
    long kilobytes = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            std::sscanf(line + 6, "%ld", &kilobytes);
            break;
        }
    }
    std::fclose(status);
    return kilobytes;
}

std::chrono::duration<double, std::milli> processorTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // 1 s and 250000 µs give 1250 ms.
    const auto millis = [](const timeval& t) {
        return t.tv_sec * 1000.0 + t.tv_usec / 1000.0;
    };
    return std::chrono::duration<double, std::milli>(millis(usage.ru_utime) + millis(usage.ru_stime));
}

} // namespace kestrova::bench
