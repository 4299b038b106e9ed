#pragma once

// DRV_GetErrorMessage alike in both libraries: the texts of the codes they share, the text of
// a code neither knows, and the copy into the caller's buffer.

#include "driver_records.h"
#include "result_codes.h"
#include "stream_checks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace adsapi_kit {

// The text of a code that both libraries give alike; none for a code whose text is a
// library's own (its device numbers, gain codes, devices) or that it does not know.
inline std::optional<std::string> sharedText(std::int32_t code) {
    switch (code) {
    case Success:
        return "The operation completed successfully";
    case InvalidHandle:
        return "Invalid device handle (not open or already closed)";
    case NullAddress:
        return "Null address passed to the driver";
    case InvalidEntryCount:
        return "Maximum entry count must be at least 1";
    default:
        return streamText(code);
    }
}

inline std::string unknownCodeText(std::int32_t code) {
    return "Unknown error code " + std::to_string(code);
}

// Writes `text` into the caller's ErrorMessageSize bytes: at most ErrorMessageSize - 1 of its
// bytes and a NUL, nothing past the NUL.
inline void copyErrorText(std::string_view text, char* message) {
    const std::size_t length = std::min(text.size(), std::size_t{kestrova::adsapi::ErrorMessageSize - 1});
    std::memcpy(message, text.data(), length);
    message[length] = '\0';
}

} // namespace adsapi_kit
