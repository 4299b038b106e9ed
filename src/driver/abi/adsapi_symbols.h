#pragma once

// The eleven operations of the driver library as the program calls them: one function type
// per operation, shared by the loader and the stand-in driver so the two cannot drift apart.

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

using DeviceGetListFn = Result ADSAPI_CALL(DeviceListEntry* list, std::int16_t maxEntries,
                                           std::int16_t* entriesWritten);
using DeviceGetNumOfListFn = Result ADSAPI_CALL(std::int16_t* deviceCount);
using DeviceGetSubListFn = Result ADSAPI_CALL(std::int32_t deviceNumber, DeviceListEntry* list,
                                              std::int16_t maxEntries, std::int16_t* entriesWritten);
using DeviceOpenFn = Result ADSAPI_CALL(std::int32_t deviceNumber, Handle* handle);
using DeviceGetFeaturesFn = Result ADSAPI_CALL(Handle handle, FeatureRequest* request);
using AIGetConfigFn = Result ADSAPI_CALL(Handle handle, AiConfigRequest* request);
using AIConfigFn = Result ADSAPI_CALL(Handle handle, ChannelGainSelection* selection);
using AIVoltageInFn = Result ADSAPI_CALL(Handle handle, VoltageReadRequest* request);
using DeviceCloseFn = Result ADSAPI_CALL(Handle* handle);
// Writes a NUL-terminated message of at most ErrorMessageSize bytes; its result is ignored.
using GetErrorMessageFn = Result ADSAPI_CALL(Result code, char* message);
using GetAddressFn = std::uintptr_t ADSAPI_CALL(void* variable);

} // namespace kestrova::adsapi
