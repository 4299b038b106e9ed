#include "platform/termination_signals.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// kestrova-log sleeps on it between its reads: a signal must end the sleep at once, whichever
// thread of the process takes it, and a sleep without one must last its time.
TEST(TerminationSignalsWait, EndsAtASignalFromAnyThreadAndOtherwiseAtItsTime) {
    TerminationSignals ending(nullptr, TerminationSignals::Calls::Interrupted);
    const Clock::time_point quiet = Clock::now();
    ending.waitUntil(quiet + milliseconds(30));
    EXPECT_GE(Clock::now() - quiet, milliseconds(30)) << "ended early without a signal";

    std::thread sender([] {
        std::this_thread::sleep_for(milliseconds(50));
        ::kill(::getpid(), SIGTERM);
    });
    // Blocked here, the signal goes to the other thread, as to a driver library's own.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
    const Clock::time_point start = Clock::now();
    ending.waitUntil(start + std::chrono::seconds(60));
    const auto waited = Clock::now() - start;
    sender.join();
    ::pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
    EXPECT_LT(waited, std::chrono::seconds(20)) << "the signal did not end the wait";
    EXPECT_TRUE(TerminationSignals::arrived());

    // One that came before ends the next wait at once.
    const Clock::time_point again = Clock::now();
    ending.waitUntil(again + std::chrono::seconds(60));
    EXPECT_LT(Clock::now() - again, std::chrono::seconds(20));
}

} // namespace
} // namespace kestrova
