#include "termination_signals.h"

#include "whole_file_replacement.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kestrova {
namespace {

constexpr std::array<int, 3> EndingSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe that the handler writes to: read end, write end.
int signalPipe[2] = {-1, -1};

// Which of the ending signals have come once.
std::array<std::atomic<bool>, EndingSignals.size()> delivered;

// The second delivery of a signal ends the program as its default action would, without the
// temporaries of a file replacement that the first one's orderly end had under way.
void endNow(int signalNumber) {
    whole_file::removeUnfinished();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    // Blocked while this handler runs: it arrives, with the default action, on the return.
    ::raise(signalNumber);
}

extern "C" void noteSignal(int signalNumber) {
    const int savedErrno = errno;
    for (std::size_t i = 0; i < EndingSignals.size(); ++i)
        if (EndingSignals[i] == signalNumber && delivered[i].exchange(true)) {
            endNow(signalNumber);
            errno = savedErrno;
            return;
        }
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent, Calls calls) : QObject(parent) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = calls == Calls::Restarted ? SA_RESTART : 0;
    for (std::atomic<bool>& once : delivered)
        once = false;
    for (int signalNumber : EndingSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    for (int signalNumber : EndingSignals)
        ::signal(signalNumber, SIG_DFL);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

bool TerminationSignals::arrived() {
    for (const std::atomic<bool>& once : delivered)
        if (once)
            return true;
    return false;
}

void TerminationSignals::waitUntil(std::chrono::steady_clock::time_point until) const {
    using Clock = std::chrono::steady_clock;
    for (Clock::time_point now = Clock::now(); now < until && !arrived(); now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
        const timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000),
                               static_cast<long>(left.count() % 1'000'000'000)};
        // The pipe stays unread: the event loop takes the signal's number from it as before.
        pollfd pipe{signalPipe[0], POLLIN, 0};
        if (::ppoll(&pipe, notifier_ ? 1 : 0, &timeout, nullptr) > 0)
            return;
    }
}

void TerminationSignals::readPending() {
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace kestrova
