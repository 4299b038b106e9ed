#pragma once

#include "acquisition_plan.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace kestrova::logger {

// A channel whose values reached an end of its range, and how many did.
struct ChannelAtRangeEnd {
    int channel = 0;
    std::int64_t values = 0;
};

// Counts, channel by channel, the values at an end of their range: the converter's lowest or
// highest code, which any voltage at or beyond that end gives, so no measurement. The card's
// 12-bit converter sets the step: a value within it of an end counts (the highest code reads
// one step below the end, or the end itself).
class RangeEnds {
public:
    explicit RangeEnds(const AcquisitionPlan& plan);

    // One scan's values, one float per channel in the plan's order.
    void count(const float* values);
    // The channels with any such value, in the plan's order.
    std::vector<ChannelAtRangeEnd> channels() const;

private:
    struct Watched {
        std::size_t valueIndex;
        int channel;
        double lowest;  // at or below: the lowest code
        double highest; // at or above: the highest code
        std::int64_t count;
    };
    std::vector<Watched> watched_;
};

// "; у края диапазона: канал 3 - 120 значений, канал 5 - 2 значения" for the summary; empty
// without any.
QString rangeEndsText(const std::vector<ChannelAtRangeEnd>& channels);

} // namespace kestrova::logger
