#pragma once

#include "adsapi_symbols.h"
#include "driver_records.h"

#include <QString>
#include <array>

namespace kestrova {

// The program-wide state that the windows share. It lives for the whole run and is never
// reset: a later step finds what an earlier one left.
struct SharedState {
    adsapi::Handle activeDeviceHandle = 0;
    adsapi::Result lastDriverError = 0;
    QString driverErrorText = QString(adsapi::ErrorMessageSize, QChar(u'\0'));
    std::array<adsapi::DeviceListEntry, 256> deviceTable{};
    std::array<adsapi::DeviceListEntry, 256> moduleTable{};
    adsapi::FeatureRequest featureRequest{};
    adsapi::FeatureBlock featureBlock{};
    adsapi::AiConfigRequest aiConfigRequest{};
    adsapi::ChannelGainSelection channelGainSelection{};
    adsapi::VoltageReadRequest voltageReadRequest{};
    QString readingFormat;
    QString settingsFilePath;
};

} // namespace kestrova
