/*
 * Reads display texts and the channel count out of the fixed-size records that the driver fills.
 */
#include "record_texts.h"

#include "platform/ansi_codepage.h"
#include "platform/failure.h"

#include <algorithm>

namespace kestrova::records {

QString itemText(const adsapi::DeviceListEntry& entry) {
    return ansi::decodeField(entry.deviceName, adsapi::DeviceNameSize);
}

std::int16_t listedChannelCount(const adsapi::FeatureBlock& features) {
    // Counts of 8 and 16 give 16; a negative count loses to zero or more.
    return std::max(features.channelCountA, features.channelCountB);
}

QString gainLabel(const adsapi::FeatureBlock& features, int index) {
    // Checked before the array is touched: 0 to 15 pass, while -1 and 16 throw.
    if (index < 0 || index >= adsapi::GainListSize)
        throw Failure::subscriptOutOfRange();
    return ansi::decodeField(features.gainList[index].label, adsapi::GainLabelSize);
}

} // namespace kestrova::records
