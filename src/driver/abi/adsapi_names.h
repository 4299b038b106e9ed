#pragma once

// The name each operation is exported under, by the member that answers or calls it:
// names::streamStart is "KST_StreamStart". Made from the list, for code that looks an
// operation up by hand.

#include "adsapi_operations.h"

namespace kestrova::adsapi::names {

#define KESTROVA_ADSAPI_NAME_CONSTANT(name, type, member, parameters, arguments)                             \
    inline constexpr char member[] = #name;
KESTROVA_ADSAPI_OPERATIONS(KESTROVA_ADSAPI_NAME_CONSTANT)
#undef KESTROVA_ADSAPI_NAME_CONSTANT

} // namespace kestrova::adsapi::names
