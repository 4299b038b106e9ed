#pragma once

#include <QTemporaryDir>
#include <sys/types.h>

namespace kestrova::bench {

// Points the stand-in at a configuration in `folder` whose clock is stepped, not real, so that
// every run sees the same values of eight channels; the C locale's decimal point. False when the
// configuration cannot be written.
bool useSteppedStandIn(const QTemporaryDir& folder);

struct Ended {
    int status = -1;
    double processorSeconds = 0;
};

// Waits for the child process `pid`: its exit status (-1 when a signal ended it) and its processor
// time, user and system.
Ended waitFor(pid_t pid);

} // namespace kestrova::bench
