#pragma once

// Answers the driver calls for one loaded configuration: checks the arguments as a driver
// would, hands out handles, counts the calls of each operation for the injected failures and
// reads the channels' signals. A new configuration gets a new session, so nothing carries over.

#include "acquisition.h"
#include "adsapi_operations.h"
#include "adsapi_stream.h"
#include "adsapi_symbols.h"
#include "handle_table.h"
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

    // The injected result of this call of `operation` (its exported name), if one is due, or
    // the configuration's error; counts the call. The exports ask it before the answer of
    // each operation whose result the caller tests.
    std::optional<abi::Result> injected(const std::string& operation);

    // An answer to each operation of adsapi_operations.h but DRV_GetAddress. A read
    // (streamRead) makes its checks and takes the scans that have arrived; `result` is filled
    // from zero.
    KESTROVA_ADSAPI_SESSION_ANSWERS(KESTROVA_ADSAPI_MEMBER)

    // The same read again after a wait, once its checks have passed, adding to `result`.
    abi::Result streamCollect(abi::Handle handle, float* values, std::int32_t maxScans,
                              abi::StreamReadResult* result);
    // When the handle's acquisition has its next scan in; none when it runs none.
    std::optional<std::chrono::steady_clock::time_point> nextArrival(abi::Handle handle);

private:
    struct OpenDevice {
        const SimulatedDevice* device;
        std::chrono::steady_clock::time_point openedAt;
        long readings = 0;
        std::map<int, std::int16_t> channelGains; // as last set by DRV_AIConfig
        std::optional<Acquisition> acquisition;
        std::chrono::steady_clock::time_point acquisitionStart;
    };

    const SimulatedDevice* findDevice(std::int32_t number) const;
    OpenDevice* findOpen(abi::Handle handle);
    abi::Result checkChannelAndGain(const OpenDevice& open, std::int16_t channel,
                                    std::int16_t gainCode) const;
    double elapsedSeconds(const OpenDevice& open) const;
    static Waveform signalOf(const SimulatedDevice& device, std::int16_t channel);
    // The request's checks that need the board, after those of the kit: each entry's channel
    // and gain, the rate, then a running acquisition.
    abi::Result checkStreamRequest(const OpenDevice& open, const abi::StreamRequest& request) const;

    SimConfig config_;
    std::optional<std::string> configurationFault_;
    std::map<std::string, int> calls_;
    adsapi_kit::HandleTable<OpenDevice> open_;
};

} // namespace adsapi_sim
