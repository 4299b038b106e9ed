#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <sys/types.h>

namespace kestrova::bench {

// Points the stand-in at a configuration in `folder` whose clock is stepped, not real, so that
// every run sees the same values of eight channels; the C locale's decimal point. False when the
// configuration cannot be written.
bool useSteppedStandIn(const QTemporaryDir& folder);

struct Ended {
    int status = -1;
    double processorSeconds = 0;
    long contextSwitches = 0; // voluntary and not
};

// Waits for the child process `pid`: its exit status (-1 when a signal ended it), its processor
// time, user and system, and its context switches.
Ended waitFor(pid_t pid);

// What a reference loop does with one read: its scans (`scans` × the channels floats) and the
// rate the device set; false gives up.
using StreamBlock = std::function<bool(const float* values, std::int32_t scans, double rateSet)>;

// The reference loops' reading, through the driver binding only: channels 0 to `channels` - 1
// of `board` on `gainCode`, `scans` of them at `rate`, read as the logger reads them: at every
// tick of a 50 ms clock all that has come, in reads of up to two ticks of scans, each handed to
// `block`. False when the driver fails, a scan is lost or `block` gives up.
bool readStream(int board, int channels, std::int16_t gainCode, double rate, std::int64_t scans,
                const StreamBlock& block);

} // namespace kestrova::bench
