#pragma once

// The checks of a streaming call that need no device, and the texts of the acquisition
// codes, alike in both libraries. Each runs after the library has found the call's handle.

#include "adsapi_stream.h"
#include "result_codes.h"

#include <optional>
#include <string>

namespace adsapi_kit {

namespace abi = kestrova::adsapi;

// KST_StreamStart: the addresses, the channel count, then the request's other fields. The
// entries' channels and gains, the rate and a running acquisition are each library's own.
inline abi::Result checkStreamStart(const abi::StreamRequest* request, const double* scanRateSet) {
    if (!request || !scanRateSet || (!request->channels && request->channelCount > 0))
        return NullAddress;
    if (request->channelCount < 1 || request->channelCount > abi::MaxStreamChannels)
        return InvalidChannelCount;
    if (request->reserved != 0 || request->scanCount < 0)
        return InvalidStreamArgument;
    return Success;
}

// KST_StreamRead: the addresses, then the room for scans and the timeout.
inline abi::Result checkStreamRead(const float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                                   const abi::StreamReadResult* result) {
    if (!values || !result)
        return NullAddress;
    if (maxScans < 1 || timeoutMs < 0)
        return InvalidStreamArgument;
    return Success;
}

// The text of a refused or failed acquisition that both libraries give alike; none for another
// code.
inline std::optional<std::string> streamText(std::int32_t code) {
    switch (code) {
    case InvalidScanRate:
        return "Scan rate out of the board's range";
    case InvalidChannelCount:
        return "Channel list must hold 1 to " + std::to_string(abi::MaxStreamChannels) + " entries";
    case AcquisitionRunning:
        return "An acquisition is already running on this handle";
    case NoAcquisition:
        return "No acquisition is running on this handle";
    case InvalidStreamArgument:
        return "Invalid acquisition argument";
    default:
        return std::nullopt;
    }
}

} // namespace adsapi_kit
