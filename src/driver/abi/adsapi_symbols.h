#pragma once

// The eleven operations of the driver library as the program calls them: one function type
// per operation, made from the list of adsapi_operations.h and shared by the loader and the
// driver libraries, so they cannot drift apart.

#include "adsapi_operations.h"
#include "driver_records.h"

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define ADSAPI_CALL __stdcall
#else
#define ADSAPI_CALL
#endif

namespace kestrova::adsapi {

using Result = std::int32_t;
using Handle = std::int32_t;

// DeviceGetListFn, DeviceGetNumOfListFn, DeviceGetSubListFn, DeviceOpenFn,
// DeviceGetFeaturesFn, AIGetConfigFn, AIConfigFn, AIVoltageInFn and DeviceCloseFn, each
// returning the driver's result code.
KESTROVA_ADSAPI_DEVICE_ANSWERS(KESTROVA_ADSAPI_RESULT_FUNCTION)
// GetErrorMessageFn writes a NUL-terminated message of at most ErrorMessageSize bytes; its
// result is ignored.
KESTROVA_ADSAPI_ERROR_TEXT_OPERATION(KESTROVA_ADSAPI_RESULT_FUNCTION)
// GetAddressFn gives back the address of the variable it is handed.
#define KESTROVA_ADSAPI_ADDRESS_FUNCTION(name, type, member, parameters, arguments)                          \
    using type = std::uintptr_t ADSAPI_CALL parameters; // NOLINT(bugprone-macro-parentheses)
KESTROVA_ADSAPI_ADDRESS_OPERATION(KESTROVA_ADSAPI_ADDRESS_FUNCTION)
#undef KESTROVA_ADSAPI_ADDRESS_FUNCTION

} // namespace kestrova::adsapi
