#pragma once

#include <QObject>

namespace kestrova::bench {

// The common exit point of the start-up benchmarks: once the first top-level window has been
// exposed and painted, writes "shown" to standard output (the harness times the start until that
// line) and quits the event loop. With idleMilliseconds above 0 the program instead stays idle
// that long after the first show and then prints its resident memory.
class FirstExposeExit : public QObject {
public:
    explicit FirstExposeExit(int idleMilliseconds = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterFirstShow();

    int idleMilliseconds_;
    bool seen_ = false;
};

// The idle time asked for by "--idle MILLISECONDS" on the command line, else 0.
int idleMillisecondsArgument(int argc, char** argv);

} // namespace kestrova::bench
