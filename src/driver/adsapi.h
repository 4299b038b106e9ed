#pragma once

#include "adsapi_symbols.h"

#include <QString>
#include <memory>

namespace kestrova {

class LibraryLoader;
class LoadedLibrary;

// The driver library adsapi32. It is loaded at the first call and each operation is looked up
// at its own first call, then kept, so the program starts without the library. A missing
// library throws Failure 53, a missing operation Failure 453; driver results pass through.
class AdsApi {
public:
    static constexpr const char* LibraryName = "adsapi32";

    explicit AdsApi(LibraryLoader& loader);
    ~AdsApi();
    AdsApi(const AdsApi&) = delete;
    AdsApi& operator=(const AdsApi&) = delete;

    adsapi::Result deviceGetList(adsapi::DeviceListEntry* list, std::int16_t maxEntries,
                                 std::int16_t* entriesWritten);
    adsapi::Result deviceGetNumOfList(std::int16_t* deviceCount);
    adsapi::Result deviceGetSubList(std::int32_t deviceNumber, adsapi::DeviceListEntry* list,
                                    std::int16_t maxEntries, std::int16_t* entriesWritten);
    adsapi::Result deviceOpen(std::int32_t deviceNumber, adsapi::Handle* handle);
    adsapi::Result deviceGetFeatures(adsapi::Handle handle, adsapi::FeatureRequest* request);
    adsapi::Result aiGetConfig(adsapi::Handle handle, adsapi::AiConfigRequest* request);
    adsapi::Result aiConfig(adsapi::Handle handle, adsapi::ChannelGainSelection* selection);
    adsapi::Result aiVoltageIn(adsapi::Handle handle, adsapi::VoltageReadRequest* request);
    adsapi::Result deviceClose(adsapi::Handle* handle);
    adsapi::Result getErrorMessage(adsapi::Result code, char* message);
    std::uintptr_t getAddress(void* variable);

    // The address that getAddress returned, as the typed pointer the records hold.
    template <typename T> T* addressOf(T& variable) { return reinterpret_cast<T*>(getAddress(&variable)); }

    // The library's export `name`, null when it has none, for the operations beyond the eleven
    // (the streaming ones). Loads the library first, throwing as the operations do.
    void* resolve(const char* name);
    // The file the library was loaded from.
    QString libraryPath();

private:
    LoadedLibrary& library();
    template <typename Fn> Fn* operation(Fn*& slot, const char* name);

    LibraryLoader& loader_;
    std::unique_ptr<LoadedLibrary> library_;

    adsapi::DeviceGetListFn* deviceGetList_ = nullptr;
    adsapi::DeviceGetNumOfListFn* deviceGetNumOfList_ = nullptr;
    adsapi::DeviceGetSubListFn* deviceGetSubList_ = nullptr;
    adsapi::DeviceOpenFn* deviceOpen_ = nullptr;
    adsapi::DeviceGetFeaturesFn* deviceGetFeatures_ = nullptr;
    adsapi::AIGetConfigFn* aiGetConfig_ = nullptr;
    adsapi::AIConfigFn* aiConfig_ = nullptr;
    adsapi::AIVoltageInFn* aiVoltageIn_ = nullptr;
    adsapi::DeviceCloseFn* deviceClose_ = nullptr;
    adsapi::GetErrorMessageFn* getErrorMessage_ = nullptr;
    adsapi::GetAddressFn* getAddress_ = nullptr;
};

} // namespace kestrova
