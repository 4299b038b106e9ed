#include "error_codes.h"

namespace adsapi_sim {

std::string standardMessage(std::int32_t code) {
    switch (code) {
    case Success:
        return "The operation completed successfully";
    case InvalidDeviceNumber:
        return "Invalid device number";
    case InvalidHandle:
        return "Invalid device handle (not open or already closed)";
    case InvalidChannel:
        return "Analog input channel out of range";
    case InvalidGainCode:
        return "Invalid gain code for this board";
    case NullAddress:
        return "Null address passed to the driver";
    case InvalidEntryCount:
        return "Maximum entry count must be at least 1";
    case ConfigurationError:
        return "Stand-in driver configuration error";
    default:
        return "Unknown error code " + std::to_string(code);
    }
}

} // namespace adsapi_sim
