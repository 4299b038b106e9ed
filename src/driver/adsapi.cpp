/*
 * Forwards each driver operation through a function pointer that is looked up on first use. A call
 * goes through operation(), which returns the cached pointer or asks library() for the export, and
 * library() in turn loads the driver if that has not happened yet. The driver's result code comes
 * back unchanged, while a failed load or lookup leaves as an exception before any driver code
 * runs.
 */
#include "adsapi.h"

#include "platform/failure.h"
#include "platform/library_loader.h"

namespace kestrova {

AdsApi::AdsApi(LibraryLoader& loader) : loader_(loader) {}

// Defined here because the header only forward-declares LoadedLibrary, and unique_ptr needs the
// complete type to delete it.
AdsApi::~AdsApi() = default;

LoadedLibrary& AdsApi::library() {
    // library_ is assigned only after load returns, so a load that throws leaves it empty and the
    // next call tries again.
    if (!library_)
        library_ = loader_.load(QString::fromLatin1(LibraryName));
    return *library_;
}

// Unlike operation(), this caches nothing and hands a null result to the caller, who must test it.
void* AdsApi::resolve(const char* name) {
    return library().resolve(name);
}

QString AdsApi::libraryPath() {
    return library().path();
}

// The slot's type fixes the signature and calling convention used for the export, so slot and name
// must belong to the same operation; the cast cannot detect a mismatch. Cached pointers stay
// usable because library_ is not replaced once set.
template <typename Fn> Fn* AdsApi::operation(Fn*& slot, const char* name) {
    if (!slot) {
        slot = reinterpret_cast<Fn*>(library().resolve(name));
        // A failed lookup leaves the slot null, so a later call searches again rather than jumping
        // through a bad pointer.
        if (!slot)
            throw Failure::missingDllEntryPoint(QString::fromLatin1(name));
    }
    return slot;
}

adsapi::Result AdsApi::deviceGetList(adsapi::DeviceListEntry* list, std::int16_t maxEntries,
                                     std::int16_t* entriesWritten) {
    return operation(deviceGetList_, "DRV_DeviceGetList")(list, maxEntries, entriesWritten);
}

adsapi::Result AdsApi::deviceGetNumOfList(std::int16_t* deviceCount) {
    return operation(deviceGetNumOfList_, "DRV_DeviceGetNumOfList")(deviceCount);
}

adsapi::Result AdsApi::deviceGetSubList(std::int32_t deviceNumber, adsapi::DeviceListEntry* list,
                                        std::int16_t maxEntries, std::int16_t* entriesWritten) {
    return operation(deviceGetSubList_, "DRV_DeviceGetSubList")(deviceNumber, list, maxEntries,
                                                                entriesWritten);
}

adsapi::Result AdsApi::deviceOpen(std::int32_t deviceNumber, adsapi::Handle* handle) {
    return operation(deviceOpen_, "DRV_DeviceOpen")(deviceNumber, handle);
}

adsapi::Result AdsApi::deviceGetFeatures(adsapi::Handle handle, adsapi::FeatureRequest* request) {
    return operation(deviceGetFeatures_, "DRV_DeviceGetFeatures")(handle, request);
}

adsapi::Result AdsApi::aiGetConfig(adsapi::Handle handle, adsapi::AiConfigRequest* request) {
    return operation(aiGetConfig_, "DRV_AIGetConfig")(handle, request);
}

adsapi::Result AdsApi::aiConfig(adsapi::Handle handle, adsapi::ChannelGainSelection* selection) {
    return operation(aiConfig_, "DRV_AIConfig")(handle, selection);
}

adsapi::Result AdsApi::aiVoltageIn(adsapi::Handle handle, adsapi::VoltageReadRequest* request) {
    return operation(aiVoltageIn_, "DRV_AIVoltageIn")(handle, request);
}

adsapi::Result AdsApi::deviceClose(adsapi::Handle* handle) {
    return operation(deviceClose_, "DRV_DeviceClose")(handle);
}

adsapi::Result AdsApi::getErrorMessage(adsapi::Result code, char* message) {
    return operation(getErrorMessage_, "DRV_GetErrorMessage")(code, message);
}

std::uintptr_t AdsApi::getAddress(void* variable) {
    return operation(getAddress_, "DRV_GetAddress")(variable);
}

} // namespace kestrova
