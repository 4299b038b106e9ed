#pragma once

// Every operation a driver library exports, listed once. The function types of
// adsapi_symbols.h and adsapi_stream.h, their exported names (adsapi_names.h), the program's
// loader, each library's exports, the checks of their types, its export list (see
// kestrova_driver_exports) and its session's answers are all made from these lists. An entry is
//
//     X(NAME, FUNCTION_TYPE, MEMBER, (PARAMETERS), (ARGUMENTS))
//
// with the name of the function type and of the member that answers or calls the operation.
// The lists only name types, so this header includes nothing and the linker's version script
// is made from it by the preprocessor alone; they expand where the ABI's types are in scope.

// One entry a line or two.
// clang-format off

// The operations of the vendor's library whose result code the caller tests.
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
      (Handle* handle), (handle))

// Writes the text of a code; its own result is ignored.
#define KESTROVA_ADSAPI_ERROR_TEXT_OPERATION(X)                                                     \
    X(DRV_GetErrorMessage, GetErrorMessageFn, getErrorMessage,                                      \
      (Result code, char* message), (code, message))

// Gives back the address it is handed, no result code: each library answers it itself.
#define KESTROVA_ADSAPI_ADDRESS_OPERATION(X)                                                        \
    X(DRV_GetAddress, GetAddressFn, getAddress,                                                     \
      (void* variable), (variable))

// Kestrova's streaming operations, each answered with a result code that the caller tests.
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

// The operations whose result the caller tests: those a driver can be told to fail.
#define KESTROVA_ADSAPI_TESTED_ANSWERS(X) KESTROVA_ADSAPI_DEVICE_ANSWERS(X) KESTROVA_ADSAPI_STREAM_ANSWERS(X)
// What a session answers: every operation with a result code.
#define KESTROVA_ADSAPI_SESSION_ANSWERS(X)                                                                   \
    KESTROVA_ADSAPI_DEVICE_ANSWERS(X)                                                                        \
    KESTROVA_ADSAPI_ERROR_TEXT_OPERATION(X) KESTROVA_ADSAPI_STREAM_ANSWERS(X)
// The eleven operations of the vendor's library: the exports of a library that cannot stream.
#define KESTROVA_ADSAPI_DRV_OPERATIONS(X)                                                                    \
    KESTROVA_ADSAPI_DEVICE_ANSWERS(X)                                                                        \
    KESTROVA_ADSAPI_ERROR_TEXT_OPERATION(X) KESTROVA_ADSAPI_ADDRESS_OPERATION(X)
// The exports of a library that streams.
#define KESTROVA_ADSAPI_OPERATIONS(X) KESTROVA_ADSAPI_DRV_OPERATIONS(X) KESTROVA_ADSAPI_STREAM_ANSWERS(X)

// An entry's arguments without their parentheses, to pass after others: f(a, KESTROVA_ADSAPI_UNWRAP args).
#define KESTROVA_ADSAPI_UNWRAP(...) __VA_ARGS__

// An exported operation of a driver library: C linkage, visible outside it.
#define KESTROVA_ADSAPI_EXPORT extern "C" __attribute__((visibility("default")))

// The declaration of a member function that answers or calls the operation, by its function type.
#define KESTROVA_ADSAPI_MEMBER(name, type, member, parameters, arguments) ::kestrova::adsapi::type member;

// The function type of an operation that returns a result code (`type` names it, so it
// takes no parentheses).
#define KESTROVA_ADSAPI_RESULT_FUNCTION(name, type, member, parameters, arguments)                           \
    using type = Result ADSAPI_CALL parameters; // NOLINT(bugprone-macro-parentheses)

// An export keeps exactly the type the program's loader casts it to (needs <type_traits>).
#define KESTROVA_ADSAPI_CHECK_EXPORT(name, type, member, parameters, arguments)                              \
    static_assert(std::is_same_v<decltype(name), ::kestrova::adsapi::type>, #name);
