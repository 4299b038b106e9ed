#include "channel_cover.h"

#include <algorithm>

namespace adsapi_comedi {

std::optional<ChannelCover> coverRun(const std::vector<unsigned int>& asked, unsigned int channelCount,
                                     unsigned int step) {
    if (asked.empty() || step == 0 || channelCount < step)
        return std::nullopt;
    // Places on the circle of the inputs that the step reaches.
    const unsigned int places = channelCount / step;
    std::vector<unsigned int> taken;
    for (const unsigned int channel : asked) {
        if (channel >= places * step || channel % step != 0)
            return std::nullopt;
        taken.push_back(channel / step);
    }
    std::ranges::sort(taken);
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());

    // The run leaves out the widest stretch between two taken places, the wrap from the last to
    // the first counting as a stretch too; the first one found of the widest does not wrap.
    unsigned int widest = taken.front() + places - taken.back();
    unsigned int first = taken.front();
    for (std::size_t i = 1; i < taken.size(); ++i) {
        const unsigned int gap = taken[i] - taken[i - 1];
        if (gap > widest) {
            widest = gap;
            first = taken[i];
        }
    }
    ChannelCover cover{first * step, places - widest + 1, step, {}};
    for (const unsigned int channel : asked)
        cover.at.push_back((channel / step + places - first) % places);
    return cover;
}

std::vector<unsigned int> runChannels(const ChannelCover& cover, unsigned int channelCount) {
    std::vector<unsigned int> channels;
    const unsigned int places = channelCount / cover.step;
    for (unsigned int i = 0; i < cover.length; ++i)
        channels.push_back((cover.first / cover.step + i) % places * cover.step);
    return channels;
}

} // namespace adsapi_comedi
