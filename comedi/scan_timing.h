#pragma once

// The arithmetic of timed scans: the periods that comedi's timers (and the computer's clock)
// take in nanoseconds and the rates they run at, the period a tested command really runs at,
// and where a restarted command falls on the run's time line. Pure, so it is checked without a
// device.

#include <comedilib.h>
#include <cstdint>
#include <optional>

namespace adsapi_comedi {

// How a rate becomes whole nanoseconds of period: the nearest, or cut down, so that a rate
// beyond a limit is refused rather than rounded into it.
enum class Rounding { Nearest, Down };

// The whole nanoseconds of 1 / perSecond, rounded so; none for a rate that is not above 0 or
// whose period is below 1 ns or does not fit comedi's 32-bit timer argument. A hair above a
// whole nanosecond stays that nanosecond when cut down: 100,000 per second is 10,000 ns.
std::optional<unsigned int> periodNs(double perSecond, Rounding rounding);

// The nearest whole nanoseconds of a scan at `scansPerSecond`.
std::optional<unsigned int> scanPeriodNs(double scansPerSecond);

// The rate that a period in nanoseconds runs at.
double perSecond(double periodNs);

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
