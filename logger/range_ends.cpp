/*
 * Tallies, for the channels whose range ends are known, how many values lie at an end, and words
 * that tally for the summary. The constructor fixes the thresholds once, count() compares every
 * scan with them, and channels() gives the channels with a tally above zero, the form that
 * rangeEndsText() takes.
 */
#include "range_ends.h"

#include "platform/russian_plural.h"

#include <QStringList>

namespace kestrova::logger {
namespace {

constexpr double CardSteps = 4096; // the card's 12-bit converter

} // namespace

RangeEnds::RangeEnds(const AcquisitionPlan& plan) {
    for (std::size_t i = 0; i < plan.spans.size(); ++i) {
        if (!plan.spans[i])
            continue;
        const RangeSpan& span = *plan.spans[i];
        const double step = (span.high - span.low) / CardSteps;
        // The index i is kept because channels without a span are skipped. Over 0 to 4.096 V a
        // step is 1 mV and the limits are 0.5 mV and 4.0945 V: 4.095 V counts, 4.094 V does not.
        watched_.push_back({i, plan.channels[i].channel, span.low + step / 2, span.high - 1.5 * step, 0});
    }
}

void RangeEnds::count(const float* values) {
    for (Watched& channel : watched_) {
        const double value = values[channel.valueIndex];
        if (value <= channel.lowest || value >= channel.highest)
            ++channel.count;
    }
}

std::vector<ChannelAtRangeEnd> RangeEnds::channels() const {
    std::vector<ChannelAtRangeEnd> reached;
    for (const Watched& channel : watched_)
        if (channel.count > 0)
            reached.push_back({channel.channel, channel.count});
    return reached;
}

QString rangeEndsText(const std::vector<ChannelAtRangeEnd>& channels) {
    if (channels.empty())
        return {};
    QStringList parts;
    for (const ChannelAtRangeEnd& reached : channels)
        parts.append(QStringLiteral("канал %1 - %2")
                         .arg(reached.channel)
                         .arg(countOf(reached.values, QStringLiteral("значение"), QStringLiteral("значения"),
                                      QStringLiteral("значений"))));
    return QStringLiteral("; у края диапазона (не измерения): ") + parts.join(QStringLiteral(", "));
}

} // namespace kestrova::logger
