#pragma once

// Answers the driver calls: checks the arguments, hands out handles from 1 upwards, as the
// stand-in does, and passes each call on to the comedi device it concerns.

#include "adsapi_symbols.h"
#include "open_device.h"

#include <map>
#include <memory>

namespace adsapi_comedi {

class DriverSession {
public:
    abi::Result deviceGetList(abi::DeviceListEntry* list, std::int16_t maxEntries,
                              std::int16_t* entriesWritten);
    abi::Result deviceGetNumOfList(std::int16_t* deviceCount);
    abi::Result deviceGetSubList(std::int32_t deviceNumber, abi::DeviceListEntry* list,
                                 std::int16_t maxEntries, std::int16_t* entriesWritten);
    abi::Result deviceOpen(std::int32_t deviceNumber, abi::Handle* handle);
    abi::Result deviceGetFeatures(abi::Handle handle, abi::FeatureRequest* request);
    abi::Result aiGetConfig(abi::Handle handle, abi::AiConfigRequest* request);
    abi::Result aiConfig(abi::Handle handle, abi::ChannelGainSelection* selection);
    abi::Result aiVoltageIn(abi::Handle handle, abi::VoltageReadRequest* request);
    abi::Result deviceClose(abi::Handle* handle);
    abi::Result getErrorMessage(abi::Result code, char* message);

    abi::Result streamGetVersion(std::int32_t* version);
    abi::Result streamStart(abi::Handle handle, const abi::StreamRequest* request, double* scanRateSet);
    abi::Result streamRead(abi::Handle handle, float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                           abi::StreamReadResult* result);
    abi::Result streamStop(abi::Handle handle);
    abi::Result streamGetInfo(abi::Handle handle, abi::StreamInfo* info);

private:
    OpenDevice* findOpen(abi::Handle handle);

    std::map<abi::Handle, std::unique_ptr<OpenDevice>> open_;
    abi::Handle nextHandle_ = 1;
};

} // namespace adsapi_comedi
