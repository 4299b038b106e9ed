#pragma once

// The library's result codes, those of the kit that both driver libraries share, and their
// texts. Its own checks have a code each; a failure that comedilib reports becomes ComediError
// plus comedi's error number, so the text is comedi's own.

#include "result_codes.h"

#include <cstdint>
#include <string>

namespace adsapi_comedi {

using enum adsapi_kit::ResultCode;

// The code for the failure that comedilib reported last.
std::int32_t lastComediFailure();

// The text of a code: English ASCII whatever the user's locale, as the program reads it as
// Windows-1251; "Unknown error code N" for a code the library never gives.
std::string messageOf(std::int32_t code);

} // namespace adsapi_comedi
