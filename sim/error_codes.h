#pragma once

// The stand-in's own result codes and their texts. Each kind of bad argument has a code of
// its own so a test can tell which check refused the call.

#include <cstdint>
#include <string>

namespace adsapi_sim {

enum ErrorCode : std::int32_t {
    Success = 0,
    InvalidDeviceNumber = 101,
    InvalidHandle = 102,
    InvalidChannel = 103,
    InvalidGainCode = 104,
    NullAddress = 105,
    InvalidEntryCount = 106,
    InvalidScanRate = 107,
    InvalidChannelCount = 108,
    AcquisitionRunning = 109,
    NoAcquisition = 110,
    InvalidStreamArgument = 111,
    ConfigurationError = 190,
};

// The fixed text of a code, or "Unknown error code N" for a code the stand-in does not know.
std::string standardMessage(std::int32_t code);

} // namespace adsapi_sim
