/*
 * Turns a mask of offered trigger sources into one concrete comedi command, giving up at the first
 * stage without a usable source. Start, scan timing and scan end test the mask before they set a
 * source. The stop goes the other way round: setStop picks it from the scan count, then the mask
 * must offer that pick.
 */
#include "timed_command.h"

#include "card_fifo.h"
#include "scan_timing.h"

#include <limits>

namespace adsapi_comedi {

std::optional<unsigned int> conversionPeriodNs(double scanRate, unsigned int conversions) {
    // 1000 scans a second of 3 channels is 3000 conversions a second: 333333.3 ns, cut to 333333.
    return periodNs(scanRate * conversions, Rounding::Down);
}

void setStop(comedi_cmd& command, std::int64_t scans) {
    // The upper bound keeps the cast from wrapping: 4294967296 scans would become a count of 0.
    if (scans > 0 && scans <= std::numeric_limits<unsigned int>::max()) {
        command.stop_src = TRIG_COUNT;
        command.stop_arg = static_cast<unsigned int>(scans);
    } else {
        command.stop_src = TRIG_NONE;
        command.stop_arg = 0;
    }
}

std::optional<comedi_cmd> timedCommand(const comedi_cmd& sources, unsigned int subdevice,
                                       std::vector<unsigned int>& chanlist, double scanRate,
                                       std::int64_t scanCount) {
    const auto conversions = static_cast<unsigned int>(chanlist.size());
    comedi_cmd command{};
    command.subdev = subdevice;
    // Borrowed, not copied: growing the vector later can move its storage and leave this pointer
    // dangling.
    command.chanlist = chanlist.data();
    command.chanlist_len = conversions;

    if ((sources.start_src & TRIG_NOW) == 0)
        return std::nullopt;
    command.start_src = TRIG_NOW;

    // The board's scan timer where it has one; else scans follow their conversions, which the
    // conversion timer paces.
    if ((sources.scan_begin_src & TRIG_TIMER) != 0) {
        const std::optional<unsigned int> period = scanPeriodNs(scanRate);
        if (!period)
            return std::nullopt;
        command.scan_begin_src = TRIG_TIMER;
        command.scan_begin_arg = *period;
        if ((sources.convert_src & TRIG_NOW) != 0) {
            command.convert_src = TRIG_NOW;
        } else if ((sources.convert_src & TRIG_TIMER) != 0) {
            command.convert_src = TRIG_TIMER;
            // Integer division drops the remainder, so the conversions fit inside the scan:
            // 1000000 ns over 3 channels gives 333333 each, 999999 together.
            command.convert_arg = *period / conversions;
        } else {
            return std::nullopt;
        }
    } else if ((sources.scan_begin_src & TRIG_FOLLOW) != 0 && (sources.convert_src & TRIG_TIMER) != 0) {
        const std::optional<unsigned int> period = conversionPeriodNs(scanRate, conversions);
        if (!period)
            return std::nullopt;
        command.scan_begin_src = TRIG_FOLLOW;
        command.convert_src = TRIG_TIMER;
        command.convert_arg = *period;
    } else {
        return std::nullopt;
    }

    if ((sources.scan_end_src & TRIG_COUNT) == 0)
        return std::nullopt;
    command.scan_end_src = TRIG_COUNT;
    command.scan_end_arg = conversions;

    setStop(command, scanCount);
    if ((sources.stop_src & command.stop_src) == 0)
        return std::nullopt;
    if (wakeEveryScan(scanRate * conversions))
        command.flags |= CMDF_WAKE_EOS;
    return command;
}

} // namespace adsapi_comedi
