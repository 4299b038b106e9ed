// Times programs from their start until they print their first line ("shown", at the first
// paint of their window), run after run, alternating between them so that a change in the
// machine's load falls on both alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from spawning the program until its first output, or a negative value on failure.
double timeToFirstLine(const char* program) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    pid_t child = 0;
    const Clock::time_point started = Clock::now();
    const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    double milliseconds = -1;
    char byte = 0;
    if (spawned == 0 && read(pipeEnds[0], &byte, 1) == 1)
        milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    // Drain the rest, so the child never blocks on a full pipe while it exits.
    char rest[256];
    while (read(pipeEnds[0], rest, sizeof rest) > 0) {
    }
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? milliseconds : -1;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int programs = argc - 2;
    std::vector<std::vector<double>> times(static_cast<std::size_t>(programs));
    for (int p = 0; p < programs; ++p) // one warm-up run each, for the file cache
        timeToFirstLine(argv[2 + p]);
    for (int run = 0; run < runs; ++run) {
        for (int p = 0; p < programs; ++p) {
            const double milliseconds = timeToFirstLine(argv[2 + p]);
            if (milliseconds < 0) {
                std::fprintf(stderr, "%s did not start and show its window\n", argv[2 + p]);
                return 1;
            }
            times[static_cast<std::size_t>(p)].push_back(milliseconds);
        }
    }
    const double baseline = percentile(times[0], 0.5);
    for (int p = 0; p < programs; ++p) {
        const std::vector<double>& t = times[static_cast<std::size_t>(p)];
        const double median = percentile(t, 0.5);
        std::printf("%-40s start to first show over %d runs: median %.1f ms, min %.1f ms, p90 %.1f ms"
                    " (%.2f x the first)\n",
                    std::string(argv[2 + p]).substr(std::string(argv[2 + p]).rfind('/') + 1).c_str(), runs,
                    median, percentile(t, 0.0), percentile(t, 0.9), median / baseline);
    }
    return 0;
}
