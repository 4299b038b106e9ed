#pragma once

#include "driver_records.h"

#include <QString>
#include <cstdint>

namespace kestrova::records {

// The list text of a device or module entry: its 50-byte name up to the first NUL byte.
QString itemText(const adsapi::DeviceListEntry& entry);

// The channels a board lists: the larger of its two counts, compared as signed 16-bit numbers.
// Zero or less lists none.
std::int16_t listedChannelCount(const adsapi::FeatureBlock& features);

// The voltage-range text of gain-list entry `index`: its 16-byte label up to the first NUL.
// The list has 16 entries whatever the driver's count says; any other index is failure 9.
QString gainLabel(const adsapi::FeatureBlock& features, int index);

} // namespace kestrova::records
