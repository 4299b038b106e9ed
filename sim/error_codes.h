#pragma once

// The stand-in's result codes, those of the kit that both driver libraries share, and their
// texts. Each kind of bad argument has a code of its own so a test can tell which check
// refused the call.

#include "result_codes.h"

#include <cstdint>
#include <string>

namespace adsapi_sim {

using enum adsapi_kit::ResultCode;

// The fixed text of a code, or "Unknown error code N" for a code the stand-in does not give.
std::string standardMessage(std::int32_t code);

} // namespace adsapi_sim
