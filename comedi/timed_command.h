#pragma once

// A timed comedi command built from what the subdevice's sources allow
// (comedi_get_cmd_src_mask), filled in comedi's order: start, scan begin, conversions, scan end,
// stop. The channel list is always set: a command is never tested without it. The reader is
// woken at every scan where the card's FIFO would hold a scan too long (card_fifo.h). Pure, so
// the choices are checked without a device.

#include <comedilib.h>
#include <cstdint>
#include <optional>
#include <vector>

namespace adsapi_comedi {

// The command for `chanlist` at `scanRate` and `scanCount` scans (0: until stopped; beyond 32
// bits the reads end it), or none when the sources offer no start now, no timer or no scan
// count. The chanlist's storage must outlive the command.
std::optional<comedi_cmd> timedCommand(const comedi_cmd& sources, unsigned int subdevice,
                                       std::vector<unsigned int>& chanlist, double scanRate,
                                       std::int64_t scanCount);

// The nanoseconds between conversions for `conversions` per scan at `scanRate`, cut down to a
// whole nanosecond so that a rate beyond the card's is refused rather than rounded into it;
// none beyond 32 bits or below 1.
std::optional<unsigned int> conversionPeriodNs(double scanRate, unsigned int conversions);

// The stop of a command: the count, or none for a count beyond the 32-bit argument or 0.
void setStop(comedi_cmd& command, std::int64_t scans);

} // namespace adsapi_comedi
