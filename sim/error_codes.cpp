/*
 * Maps a result code to its fixed English text with one switch and no state, so the same code
 * gives the same sentence on every call.
 */
#include "error_codes.h"

namespace adsapi_sim {

// The parameter is a plain integer rather than ErrorCode, so a value outside the enum is valid
// input and ends in the default branch.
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
    case InvalidScanRate:
        return "Scan rate out of the board's range";
    case InvalidChannelCount:
        return "Channel list must hold 1 to 256 entries";
    case AcquisitionRunning:
        return "An acquisition is already running on this handle";
    case NoAcquisition:
        return "No acquisition is running on this handle";
    case InvalidStreamArgument:
        return "Invalid acquisition argument";
    case ConfigurationError:
        return "Stand-in driver configuration error";
    default:
        // The number is kept in the text so the code can still be identified: 999 gives "Unknown
        // error code 999".
        return "Unknown error code " + std::to_string(code);
    }
}

} // namespace adsapi_sim
