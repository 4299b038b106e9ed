#pragma once

#include <QObject>
#include <chrono>

class QSocketNotifier;

namespace kestrova {

// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C in a terminal) as a Qt signal on the
// user-interface thread. The handler only writes the signal's number into a pipe, the one thing
// it may safely do; a socket notifier on the pipe's other end takes it up in the event loop, in
// a nested one too. A second delivery of the same signal ends a program that is stuck, as the
// signal's default action would, after removing the temporaries of file replacements under
// way (see whole_file::replace). One instance at a time.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // What a signal does to a system call it interrupts.
    enum class Calls {
        Restarted,  // it goes on, as if nothing had come
        Interrupted // it fails with EINTR: a write that blocks for good cannot hold the end up
    };

    explicit TerminationSignals(QObject* parent = nullptr, Calls calls = Calls::Restarted);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether an ending signal has come since the instance was made, already before the event
    // loop has taken it up: for a call that failed with EINTR.
    static bool arrived();

    // Sleeps until `until`, or until an ending signal comes (one that came before too ends the
    // wait at once), whichever thread of the process the signal hits.
    void waitUntil(std::chrono::steady_clock::time_point until) const;

signals:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kestrova
