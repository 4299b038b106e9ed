#pragma once

// The PCI-1713's FIFO as the reader meets it: 4096 samples, and without CMDF_WAKE_EOS the card
// wakes the reader only when half of them are in.

namespace adsapi_comedi {

// The samples that wake the reader without CMDF_WAKE_EOS.
constexpr unsigned int HalfFifoSamples = 2048;
// The longest a scan may wait in the FIFO before the reader is woken for it.
constexpr double LongestFifoWaitSeconds = 0.05;

// Whether the reader must be woken at every scan: half the FIFO would take longer to fill.
constexpr bool wakeEveryScan(double samplesPerSecond) {
    return HalfFifoSamples > samplesPerSecond * LongestFifoWaitSeconds;
}

// The longest a scan waits in the FIFO before a read can take it, at that many samples per
// second, when the reader is woken only at half full.
constexpr double halfFifoWaitSeconds(double samplesPerSecond) {
    return HalfFifoSamples / samplesPerSecond;
}

} // namespace adsapi_comedi
