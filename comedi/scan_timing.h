#pragma once

// The arithmetic of a timed comedi command: the scan period that comedi's timers take in
// nanoseconds, the period a tested command really runs at, and where a restarted command
// falls on the run's time line. Pure, so it is checked without a device.

#include <comedilib.h>
#include <cstdint>
#include <optional>

namespace adsapi_comedi {

// The nearest whole nanoseconds to 1 / scansPerSecond; none for a rate that is not above 0
// or whose period does not fit comedi's 32-bit timer argument.
std::optional<unsigned int> scanPeriodNs(double scansPerSecond);

// The scan period of a command that passed comedi_command_test: its scan timer, or for scans
// that follow each other, its conversion timer times the channels; none for other timing.
std::optional<double> commandScanPeriodNs(const comedi_cmd& command);

// Seconds from one conversion of a scan to the next in a command that passed
// comedi_command_test: its conversion timer's period, 0 for conversions all at once
// (TRIG_NOW), abi::UntimedConversions for any other source (an external trigger).
double conversionIntervalSeconds(const comedi_cmd& command);

// The scan number on the run's time line of the first scan of a command started again
// `elapsedSeconds` after the run began: the next whole period, never before `nextScan` + 1
// (at least the scan that did not fit is lost).
std::int64_t scanAfterRestart(std::int64_t nextScan, double elapsedSeconds, double scanRate);

} // namespace adsapi_comedi
