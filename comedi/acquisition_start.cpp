/*
 * Tries a comedi command for the list as asked, then one for a covering run, and last hands the
 * scans to the computer's clock. Only UnsupportedChannelList moves it to the next way; any other
 * result of a command, success or error, goes straight back to the caller. Each attempt pairs a
 * channel list with a ScanUnpacker whose converters stand in the order of the entries, so values
 * come out as asked whichever list the card scans. The caller gets the running acquisition through
 * started and the rate really set through scanRateSet.
 */
#include "acquisition_start.h"

#include "channel_cover.h"
#include "command_stream.h"
#include "error_codes.h"
#include "scan_timing.h"
#include "software_scans.h"
#include "timed_command.h"

#include <algorithm>
#include <optional>

namespace adsapi_comedi {
namespace {

// The run's list for a cover: each channel with the range of its entry, a channel only
// converted with that of the first entry. None when one channel is asked with two ranges.
std::optional<std::vector<unsigned int>> coverList(const ChannelCover& cover, const StreamTarget& target,
                                                   const std::vector<StreamEntry>& entries) {
    // For a run of channels 1, 2, 3 with entries for 1 at range 1 and 3 at range 2, the ranges
    // become 1, unset, 2 and the list goes out with 1, 1, 2.
    const std::vector<unsigned int> channels = runChannels(cover, target.channelCount);
    std::vector<std::optional<unsigned int>> ranges(channels.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::optional<unsigned int>& range = ranges[cover.at[i]];
        // A channel asked twice has one place in the run, converted once, so both entries must
        // agree on the range; equal ranges share the place.
        if (range && *range != entries[i].range)
            return std::nullopt;
        range = entries[i].range;
    }
    std::vector<unsigned int> list;
    // value_or evaluates its argument at every place, so entries must not be empty here.
    for (std::size_t i = 0; i < channels.size(); ++i)
        list.push_back(CR_PACK(channels[i], ranges[i].value_or(entries.front().range), target.reference));
    return list;
}

std::vector<SampleConverter> convertersOf(const std::vector<StreamEntry>& entries) {
    std::vector<SampleConverter> converters;
    converters.reserve(entries.size());
    for (const StreamEntry& entry : entries)
        converters.push_back(entry.converter);
    return converters;
}

abi::Result command(const StreamTarget& target, const comedi_cmd& sources, std::vector<unsigned int> chanlist,
                    ScanUnpacker unpacker, double scanRate, std::int64_t scanCount,
                    std::unique_ptr<Acquisition>& started, double& scanRateSet) {
    const std::optional<comedi_cmd> built =
        timedCommand(sources, target.subdevice, chanlist, scanRate, scanCount);
    // Tells a rate that has no conversion period from a device that cannot be timed. chanlist is
    // still whole here, as it is moved only in the call below.
    if (!built)
        return conversionPeriodNs(scanRate, static_cast<unsigned int>(chanlist.size())) ? NoTimedStreaming
                                                                                        : InvalidScanRate;
    return CommandStream::start(target.device, target.subdevice, std::move(chanlist), *built, scanCount,
                                std::move(unpacker), started, scanRateSet);
}

} // namespace

abi::Result startAcquisition(const StreamTarget& target, const std::vector<StreamEntry>& entries,
                             double scanRate, std::int64_t scanCount, std::unique_ptr<Acquisition>& started,
                             double& scanRateSet) {
    const bool differential = target.reference == AREF_DIFF;
    // Channel 3 is refused and channel 2 passes: an odd input is the second half of a pair.
    if (differential && target.pairedDifferentialInputs &&
        std::ranges::any_of(entries, [](const StreamEntry& entry) { return entry.channel % 2 != 0; }))
        return OddDifferentialChannel;
    comedi_cmd sources{};
    if (comedi_get_cmd_src_mask(target.device, target.subdevice, &sources) < 0)
        return lastComediFailure();

    std::vector<unsigned int> asked;
    std::vector<unsigned int> channels;
    for (const StreamEntry& entry : entries) {
        asked.push_back(CR_PACK(entry.channel, entry.range, target.reference));
        channels.push_back(entry.channel);
    }
    // asked is copied, not moved, because the comparison with the run and the software scans still
    // need it.
    const abi::Result whole =
        command(target, sources, asked, ScanUnpacker(convertersOf(entries), target.sampleBytes), scanRate,
                scanCount, started, scanRateSet);
    if (whole != UnsupportedChannelList)
        return whole;

    // On paired inputs the covering run steps over the odd halves.
    const unsigned int step = differential && target.pairedDifferentialInputs ? 2 : 1;
    if (const std::optional<ChannelCover> cover = coverRun(channels, target.channelCount, step)) {
        // A run equal to the list asked was refused a moment ago, so it is not tried again.
        if (std::optional<std::vector<unsigned int>> run = coverList(*cover, target, entries);
            run && *run != asked) {
            ScanUnpacker unpacker(convertersOf(entries), target.sampleBytes, cover->length, cover->at);
            const abi::Result covered = command(target, sources, std::move(*run), std::move(unpacker),
                                                scanRate, scanCount, started, scanRateSet);
            if (covered != UnsupportedChannelList)
                return covered;
        }
    }

    // The driver takes no command for the set: the computer's clock paces the scans, at whole
    // nanoseconds of period.
    if (!(scanRate <= MostSoftwareScansPerSecond))
        return SoftwarePacedTooFast;
    const std::optional<unsigned int> period = scanPeriodNs(scanRate);
    if (!period)
        return InvalidScanRate;
    started = std::make_unique<SoftwareScans>(target.device, target.subdevice, std::move(asked),
                                              convertersOf(entries), *period, scanCount);
    // Reports the rate of the whole-nanosecond period, which can differ slightly from scanRate: 3
    // scans/s has no exact period.
    scanRateSet = perSecond(*period);
    return Success;
}

} // namespace adsapi_comedi
