/*
 * Turns a result code into its text: four codes are worded here, others take the kit's shared
 * text, and one unknown there gets the kit's unknown-code text.
 */
#include "error_codes.h"

#include "error_text.h"

namespace adsapi_sim {

std::string standardMessage(std::int32_t code) {
    switch (code) {
    case InvalidDeviceNumber:
        return "Invalid device number";
    case InvalidChannel:
        return "Analog input channel out of range";
    case InvalidGainCode:
        return "Invalid gain code for this board";
    case ConfigurationError:
        return "Stand-in driver configuration error";
    default:
        return adsapi_kit::sharedText(code).value_or(adsapi_kit::unknownCodeText(code));
    }
}

} // namespace adsapi_sim
