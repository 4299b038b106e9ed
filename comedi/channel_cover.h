#pragma once

// A card that scans only a continuous run of channels (the PCI-1713: wrapping from the last
// channel to 0, differential inputs in steps of two) can still record any set of them: it
// scans the shortest run that covers the set, and only the channels asked for are delivered.
// Pure, so the cases are checked without a device.

#include <cstddef>
#include <optional>
#include <vector>

namespace adsapi_comedi {

struct ChannelCover {
    unsigned int first;          // the run's first channel
    unsigned int length;         // conversions per scan
    unsigned int step;           // 1, or 2 for differential inputs
    std::vector<std::size_t> at; // for each channel asked, its place in the run
};

// The shortest run over `channelCount` channels that covers `asked` (in the order asked; a
// channel may appear more than once). Of two runs as short, the one that does not wrap. None
// for an empty list, a channel beyond the count, or an odd channel with a step of two.
std::optional<ChannelCover> coverRun(const std::vector<unsigned int>& asked, unsigned int channelCount,
                                     unsigned int step);

// The channels of a run in the order the card converts them.
std::vector<unsigned int> runChannels(const ChannelCover& cover, unsigned int channelCount);

} // namespace adsapi_comedi
