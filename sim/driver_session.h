#pragma once

// Answers the driver calls for one loaded configuration: checks the arguments as a driver
// would, hands out handles, counts the calls of each operation for the injected failures and
// reads the channels' signals. A new configuration gets a new session, so nothing carries over.

#include "acquisition.h"
#include "adsapi_stream.h"
#include "adsapi_symbols.h"
#include "sim_config.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace adsapi_sim {

namespace abi = kestrova::adsapi;

class DriverSession {
public:
    explicit DriverSession(SimConfig config);
    // A session whose every call fails with ConfigurationError; `reason` is that code's text.
    static DriverSession broken(std::string reason);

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
    // A read's checks and the scans that have arrived; `result` is filled from zero.
    abi::Result streamRead(abi::Handle handle, float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                           abi::StreamReadResult* result);
    // The same read again after a wait, once its checks have passed, adding to `result`.
    abi::Result streamCollect(abi::Handle handle, float* values, std::int32_t maxScans,
                              abi::StreamReadResult* result);
    // When the handle's acquisition has its next scan in; none when it runs none.
    std::optional<std::chrono::steady_clock::time_point> nextArrival(abi::Handle handle);
    abi::Result streamGetInfo(abi::Handle handle, abi::StreamInfo* info);
    abi::Result streamStop(abi::Handle handle);

private:
    struct OpenDevice {
        const SimulatedDevice* device;
        std::chrono::steady_clock::time_point openedAt;
        long readings = 0;
        std::map<int, std::int16_t> channelGains; // as last set by DRV_AIConfig
        std::optional<Acquisition> acquisition;
        std::chrono::steady_clock::time_point acquisitionStart;
    };

    // The injected result of this call of `operation`, if one is due; counts the call.
    std::optional<abi::Result> injected(const std::string& operation);
    const SimulatedDevice* findDevice(std::int32_t number) const;
    OpenDevice* findOpen(abi::Handle handle);
    abi::Result checkChannelAndGain(const OpenDevice& open, std::int16_t channel,
                                    std::int16_t gainCode) const;
    double elapsedSeconds(const OpenDevice& open) const;
    static Waveform signalOf(const SimulatedDevice& device, std::int16_t channel);
    abi::Result checkStreamRequest(const OpenDevice& open, const abi::StreamRequest& request) const;

    SimConfig config_;
    std::optional<std::string> configurationFault_;
    std::map<std::string, int> calls_;
    std::map<abi::Handle, OpenDevice> open_;
    abi::Handle nextHandle_ = 1;
};

} // namespace adsapi_sim
