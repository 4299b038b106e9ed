#pragma once

// Every operation a driver library exports, listed once: each library makes its exports, the
// checks of their types and its export list (see kestrova_driver_exports) from these lists, and
// its session declares its answers from them. An entry is
//
//     X(NAME, FUNCTION_TYPE, MEMBER, (PARAMETERS), (ARGUMENTS))
//
// with the function type of adsapi_symbols.h or adsapi_stream.h and the session's member that
// answers the operation. The lists only name types, so this header includes nothing and the
// linker's version script is made from it by the preprocessor alone; they expand where the
// ABI's types are in scope.

// One entry a line or two, the parameters as the function types write them.
// clang-format off

// The operations of the vendor's library that a session answers with a result code.
#define KESTROVA_ADSAPI_DEVICE_ANSWERS(X)                                                           \
    X(DRV_DeviceGetList, DeviceGetListFn, deviceGetList,                                            \
      (DeviceListEntry* list, std::int16_t maxEntries, std::int16_t* entriesWritten),               \
      (list, maxEntries, entriesWritten))                                                           \
    X(DRV_DeviceGetNumOfList, DeviceGetNumOfListFn, deviceGetNumOfList,                             \
      (std::int16_t* deviceCount), (deviceCount))                                                   \
    X(DRV_DeviceGetSubList, DeviceGetSubListFn, deviceGetSubList,                                   \
      (std::int32_t deviceNumber, DeviceListEntry* list, std::int16_t maxEntries,                   \
       std::int16_t* entriesWritten),                                                               \
      (deviceNumber, list, maxEntries, entriesWritten))                                             \
    X(DRV_DeviceOpen, DeviceOpenFn, deviceOpen,                                                     \
      (std::int32_t deviceNumber, Handle* handle), (deviceNumber, handle))                          \
    X(DRV_DeviceGetFeatures, DeviceGetFeaturesFn, deviceGetFeatures,                                \
      (Handle handle, FeatureRequest* request), (handle, request))                                  \
    X(DRV_AIGetConfig, AIGetConfigFn, aiGetConfig,                                                  \
      (Handle handle, AiConfigRequest* request), (handle, request))                                 \
    X(DRV_AIConfig, AIConfigFn, aiConfig,                                                           \
      (Handle handle, ChannelGainSelection* selection), (handle, selection))                        \
    X(DRV_AIVoltageIn, AIVoltageInFn, aiVoltageIn,                                                  \
      (Handle handle, VoltageReadRequest* request), (handle, request))                              \
    X(DRV_DeviceClose, DeviceCloseFn, deviceClose,                                                  \
      (Handle* handle), (handle))                                                                   \
    X(DRV_GetErrorMessage, GetErrorMessageFn, getErrorMessage,                                      \
      (Result code, char* message), (code, message))

// Gives back the address it is handed, no result code: each library answers it itself.
#define KESTROVA_ADSAPI_ADDRESS_OPERATION(X)                                                        \
    X(DRV_GetAddress, GetAddressFn, getAddress,                                                     \
      (void* variable), (variable))

// Kestrova's streaming operations.
#define KESTROVA_ADSAPI_STREAM_ANSWERS(X)                                                           \
    X(KST_StreamGetVersion, StreamGetVersionFn, streamGetVersion,                                   \
      (std::int32_t* version), (version))                                                           \
    X(KST_StreamStart, StreamStartFn, streamStart,                                                  \
      (Handle handle, const StreamRequest* request, double* scanRateSet),                           \
      (handle, request, scanRateSet))                                                               \
    X(KST_StreamRead, StreamReadFn, streamRead,                                                     \
      (Handle handle, float* values, std::int32_t maxScans, std::int32_t timeoutMs,                 \
       StreamReadResult* result),                                                                   \
      (handle, values, maxScans, timeoutMs, result))                                                \
    X(KST_StreamStop, StreamStopFn, streamStop,                                                     \
      (Handle handle), (handle))                                                                    \
    X(KST_StreamGetInfo, StreamGetInfoFn, streamGetInfo,                                            \
      (Handle handle, StreamInfo* info), (handle, info))                                            \
    X(KST_StreamGetConversions, StreamGetConversionsFn, streamGetConversions,                       \
      (Handle handle, double* intervalSeconds, std::int32_t* places, std::int32_t count),           \
      (handle, intervalSeconds, places, count))

// clang-format on

// What a session answers.
#define KESTROVA_ADSAPI_SESSION_ANSWERS(X) KESTROVA_ADSAPI_DEVICE_ANSWERS(X) KESTROVA_ADSAPI_STREAM_ANSWERS(X)
// The eleven operations of the vendor's library: the exports of a library that cannot stream.
#define KESTROVA_ADSAPI_DRV_OPERATIONS(X)                                                                    \
    KESTROVA_ADSAPI_DEVICE_ANSWERS(X) KESTROVA_ADSAPI_ADDRESS_OPERATION(X)
// The exports of a library that streams.
#define KESTROVA_ADSAPI_OPERATIONS(X) KESTROVA_ADSAPI_DRV_OPERATIONS(X) KESTROVA_ADSAPI_STREAM_ANSWERS(X)

// An exported operation of a driver library: C linkage, visible outside it.
#define KESTROVA_ADSAPI_EXPORT extern "C" __attribute__((visibility("default")))

// A session's declaration of its answer, by the operation's function type.
#define KESTROVA_ADSAPI_SESSION_MEMBER(name, type, member, parameters, arguments)                            \
    ::kestrova::adsapi::type member;

// An export keeps exactly the type the program's loader casts it to (needs <type_traits>).
#define KESTROVA_ADSAPI_CHECK_EXPORT(name, type, member, parameters, arguments)                              \
    static_assert(std::is_same_v<decltype(name), ::kestrova::adsapi::type>, #name);
