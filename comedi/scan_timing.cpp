/*
 * Converts between rates and nanosecond periods, and reads from a tested comedi_cmd the scan
 * period and conversion spacing it holds. The functions share no state. An empty optional marks a
 * rate or a trigger source that gives no usable period.
 */
#include "scan_timing.h"

#include "adsapi_stream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace adsapi_comedi {

namespace {

constexpr double NsPerSecond = 1e9;

} // namespace

std::optional<unsigned int> periodNs(double perSecond, Rounding rounding) {
    if (!std::isfinite(perSecond) || perSecond <= 0)
        return std::nullopt;
    const double exact = NsPerSecond / perSecond;
    // The 1e-6 lifts a quotient that floating point left just under a whole number, so
    // 9999.9999999 is cut to 10000, while 333.33 still becomes 333.
    const double period = rounding == Rounding::Nearest ? std::round(exact) : std::floor(exact + 1e-6);
    if (period < 1 || period > static_cast<double>(std::numeric_limits<unsigned int>::max()))
        return std::nullopt;
    return static_cast<unsigned int>(period);
}

std::optional<unsigned int> scanPeriodNs(double scansPerSecond) {
    return periodNs(scansPerSecond, Rounding::Nearest);
}

double perSecond(double periodNs) {
    return NsPerSecond / periodNs;
}

std::optional<double> commandScanPeriodNs(const comedi_cmd& command) {
    if (command.scan_begin_src == TRIG_TIMER && command.scan_begin_arg > 0)
        return command.scan_begin_arg;
    // Four channels at a convert_arg of 10,000 ns make a scan of 40,000 ns.
    if (command.scan_begin_src == TRIG_FOLLOW && command.convert_src == TRIG_TIMER && command.convert_arg > 0)
        return static_cast<double>(command.convert_arg) * command.chanlist_len;
    return std::nullopt;
}

double conversionIntervalSeconds(const comedi_cmd& command) {
    if (command.convert_src == TRIG_TIMER)
        return static_cast<double>(command.convert_arg) * 1e-9;
    if (command.convert_src == TRIG_NOW)
        return 0.0;
    return kestrova::adsapi::UntimedConversions;
}

std::int64_t scanAfterRestart(std::int64_t nextScan, double elapsedSeconds, double scanRate) {
    // At 1000 scans per second, 0.0731 s gives 74; with nextScan at 80 the result is 81.
    const auto now = static_cast<std::int64_t>(std::ceil(elapsedSeconds * scanRate));
    return std::max(now, nextScan + 1);
}

} // namespace adsapi_comedi
