// The eleven driver operations and the five streaming ones as the program finds them in
// libadsapi32.so, answered one at a time by the one session of the process (a read holds the
// library for at most its timeout).

#include "adsapi_stream.h"
#include "adsapi_symbols.h"
#include "driver_session.h"

#include <cstdint>
#include <mutex>
#include <type_traits>

#define ADSAPI_EXPORT extern "C" __attribute__((visibility("default")))

using namespace kestrova::adsapi;
using adsapi_comedi::DriverSession;

namespace {

std::mutex sessionMutex;

DriverSession& session() {
    static DriverSession instance;
    return instance;
}

template <typename Respond> Result answer(Respond&& respond) {
    std::lock_guard lock(sessionMutex);
    return respond(session());
}

} // namespace

ADSAPI_EXPORT Result ADSAPI_CALL DRV_DeviceGetList(DeviceListEntry* list, std::int16_t maxEntries,
                                                   std::int16_t* entriesWritten) {
    return answer([&](DriverSession& s) { return s.deviceGetList(list, maxEntries, entriesWritten); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_DeviceGetNumOfList(std::int16_t* deviceCount) {
    return answer([&](DriverSession& s) { return s.deviceGetNumOfList(deviceCount); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_DeviceGetSubList(std::int32_t deviceNumber, DeviceListEntry* list,
                                                      std::int16_t maxEntries, std::int16_t* entriesWritten) {
    return answer(
        [&](DriverSession& s) { return s.deviceGetSubList(deviceNumber, list, maxEntries, entriesWritten); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_DeviceOpen(std::int32_t deviceNumber, Handle* handle) {
    return answer([&](DriverSession& s) { return s.deviceOpen(deviceNumber, handle); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_DeviceGetFeatures(Handle handle, FeatureRequest* request) {
    return answer([&](DriverSession& s) { return s.deviceGetFeatures(handle, request); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_AIGetConfig(Handle handle, AiConfigRequest* request) {
    return answer([&](DriverSession& s) { return s.aiGetConfig(handle, request); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_AIConfig(Handle handle, ChannelGainSelection* selection) {
    return answer([&](DriverSession& s) { return s.aiConfig(handle, selection); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_AIVoltageIn(Handle handle, VoltageReadRequest* request) {
    return answer([&](DriverSession& s) { return s.aiVoltageIn(handle, request); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_DeviceClose(Handle* handle) {
    return answer([&](DriverSession& s) { return s.deviceClose(handle); });
}

ADSAPI_EXPORT Result ADSAPI_CALL DRV_GetErrorMessage(Result code, char* message) {
    return answer([&](DriverSession& s) { return s.getErrorMessage(code, message); });
}

ADSAPI_EXPORT std::uintptr_t ADSAPI_CALL DRV_GetAddress(void* variable) {
    return reinterpret_cast<std::uintptr_t>(variable);
}

ADSAPI_EXPORT Result ADSAPI_CALL KST_StreamGetVersion(std::int32_t* version) {
    return answer([&](DriverSession& s) { return s.streamGetVersion(version); });
}

ADSAPI_EXPORT Result ADSAPI_CALL KST_StreamStart(Handle handle, const StreamRequest* request,
                                                 double* scanRateSet) {
    return answer([&](DriverSession& s) { return s.streamStart(handle, request, scanRateSet); });
}

ADSAPI_EXPORT Result ADSAPI_CALL KST_StreamRead(Handle handle, float* values, std::int32_t maxScans,
                                                std::int32_t timeoutMs, StreamReadResult* result) {
    return answer(
        [&](DriverSession& s) { return s.streamRead(handle, values, maxScans, timeoutMs, result); });
}

ADSAPI_EXPORT Result ADSAPI_CALL KST_StreamStop(Handle handle) {
    return answer([&](DriverSession& s) { return s.streamStop(handle); });
}

ADSAPI_EXPORT Result ADSAPI_CALL KST_StreamGetInfo(Handle handle, StreamInfo* info) {
    return answer([&](DriverSession& s) { return s.streamGetInfo(handle, info); });
}

// The exports must keep exactly the types the program's loader casts them to.
static_assert(std::is_same_v<decltype(DRV_DeviceGetList), DeviceGetListFn>);
static_assert(std::is_same_v<decltype(DRV_DeviceGetNumOfList), DeviceGetNumOfListFn>);
static_assert(std::is_same_v<decltype(DRV_DeviceGetSubList), DeviceGetSubListFn>);
static_assert(std::is_same_v<decltype(DRV_DeviceOpen), DeviceOpenFn>);
static_assert(std::is_same_v<decltype(DRV_DeviceGetFeatures), DeviceGetFeaturesFn>);
static_assert(std::is_same_v<decltype(DRV_AIGetConfig), AIGetConfigFn>);
static_assert(std::is_same_v<decltype(DRV_AIConfig), AIConfigFn>);
static_assert(std::is_same_v<decltype(DRV_AIVoltageIn), AIVoltageInFn>);
static_assert(std::is_same_v<decltype(DRV_DeviceClose), DeviceCloseFn>);
static_assert(std::is_same_v<decltype(DRV_GetErrorMessage), GetErrorMessageFn>);
static_assert(std::is_same_v<decltype(DRV_GetAddress), GetAddressFn>);
static_assert(std::is_same_v<decltype(KST_StreamGetVersion), StreamGetVersionFn>);
static_assert(std::is_same_v<decltype(KST_StreamStart), StreamStartFn>);
static_assert(std::is_same_v<decltype(KST_StreamRead), StreamReadFn>);
static_assert(std::is_same_v<decltype(KST_StreamStop), StreamStopFn>);
static_assert(std::is_same_v<decltype(KST_StreamGetInfo), StreamGetInfoFn>);
