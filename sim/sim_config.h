#pragma once

// What the stand-in driver pretends to have installed: its device table, the signals behind
// the channels and the failures it is told to inject. Filled by the built-in defaults or by
// the configuration parser.

#include "adsapi_operations.h"
#include "signal_generator.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace adsapi_sim {

// The input range of a gain, in volts; readings are clipped to it and quantised.
struct VoltageRange {
    double low;
    double high;
};

struct GainSetting {
    std::int16_t code;
    std::string label;                 // bytes as the driver returns them, at most 16
    std::optional<VoltageRange> range; // none: readings pass unclipped
};

struct SimulatedDevice {
    std::int32_t number = 0;
    std::string name;                           // at most 50 bytes; 50 means no terminating NUL
    std::optional<std::int16_t> subDeviceCount; // defaults to the number of modules
    std::vector<std::string> moduleNames;
    std::int16_t channelCountA = 0;
    std::int16_t channelCountB = 0;
    std::vector<GainSetting> gains;                // at most 16, the size of the feature block's list
    std::optional<std::int16_t> reportedGainCount; // defaults to gains.size()
    int resolutionBits = 12;                       // 0: the reading is not quantised
    std::map<int, Waveform> channelSignals;
    std::optional<Waveform> otherChannelsSignal; // channels without a signal of their own

    std::int16_t subDevices() const {
        return subDeviceCount.value_or(static_cast<std::int16_t>(moduleNames.size()));
    }
    std::int16_t gainCount() const {
        return reportedGainCount.value_or(static_cast<std::int16_t>(gains.size()));
    }
    int channelCount() const { return channelCountA > channelCountB ? channelCountA : channelCountB; }
};

// The operations whose result can be made to fail: those whose result the caller tests, by
// their exported names (DRV_GetErrorMessage and DRV_GetAddress return no code it tests).
#define ADSAPI_SIM_OPERATION_NAME(name, type, member, parameters, arguments) #name,
inline constexpr const char* InjectableOperations[] = {
    KESTROVA_ADSAPI_TESTED_ANSWERS(ADSAPI_SIM_OPERATION_NAME)};
#undef ADSAPI_SIM_OPERATION_NAME

struct InjectedFailure {
    std::string operation; // e.g. "DRV_DeviceOpen"
    int firstCall;         // counted from 1 per operation
    bool andLaterCalls;
    std::int32_t code;
};

// An overrun that every acquisition meets on its way: the scans from `firstLost` (counted from
// the run's first scan, 0) on, `lost` of them, never reach the buffer.
struct ForcedOverrun {
    std::int64_t firstLost;
    std::int64_t lost;
};

// The default fits a second of the full rate, as a board's buffer in the computer's memory does.
inline constexpr std::int64_t DefaultStreamBufferSamples = 1 << 20;

struct SimConfig {
    std::vector<SimulatedDevice> devices;
    std::optional<std::int16_t> reportedDeviceCount; // defaults to devices.size()
    std::optional<double> secondsPerReading;         // none: the real clock since the open
    std::vector<InjectedFailure> failures;
    std::map<std::int32_t, std::string> messages;
    std::int64_t streamBufferSamples = DefaultStreamBufferSamples;
    std::vector<ForcedOverrun> forcedOverruns; // in the order of their first lost scan

    std::int16_t deviceCount() const {
        return reportedDeviceCount.value_or(static_cast<std::int16_t>(devices.size()));
    }
};

} // namespace adsapi_sim
