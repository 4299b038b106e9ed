#pragma once

// Answers the driver calls for one loaded configuration: checks the arguments as a driver
// would, hands out handles, counts the calls of each operation for the injected failures and
// reads the channels' signals. A new configuration gets a new session, so nothing carries over.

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

private:
    struct OpenDevice {
        const SimulatedDevice* device;
        std::chrono::steady_clock::time_point openedAt;
        long readings = 0;
        std::map<int, std::int16_t> channelGains; // as last set by DRV_AIConfig
    };

    // The injected result of this call of `operation`, if one is due; counts the call.
    std::optional<abi::Result> injected(const std::string& operation);
    const SimulatedDevice* findDevice(std::int32_t number) const;
    OpenDevice* findOpen(abi::Handle handle);
    abi::Result checkChannelAndGain(const OpenDevice& open, std::int16_t channel,
                                    std::int16_t gainCode) const;
    double elapsedSeconds(const OpenDevice& open) const;

    SimConfig config_;
    std::optional<std::string> configurationFault_;
    std::map<std::string, int> calls_;
    std::map<abi::Handle, OpenDevice> open_;
    abi::Handle nextHandle_ = 1;
};

} // namespace adsapi_sim
