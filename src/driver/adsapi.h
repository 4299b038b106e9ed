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

    // The eleven operations, each called by its member in the list of adsapi_operations.h
    // (deviceGetList for DRV_DeviceGetList, ...) with its function type of adsapi_symbols.h.
    KESTROVA_ADSAPI_DRV_OPERATIONS(KESTROVA_ADSAPI_MEMBER)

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

    // Each operation once found: deviceGetList_ for deviceGetList, ...
#define KESTROVA_ADSAPI_LOADER_SLOT(name, type, member, parameters, arguments)                               \
    adsapi::type* member##_ = nullptr;
    KESTROVA_ADSAPI_DRV_OPERATIONS(KESTROVA_ADSAPI_LOADER_SLOT)
#undef KESTROVA_ADSAPI_LOADER_SLOT
};

} // namespace kestrova
