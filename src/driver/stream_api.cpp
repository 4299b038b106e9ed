/*
 * Binds the streaming entry points of an already loaded driver library to typed function pointers
 * and forwards calls through them. The constructor looks up the four required entries, then the
 * two optional ones, and last asks the library for its interface version. A missing required entry
 * or another version throws, so a constructed object has a matching library behind it. From then
 * on the driver's result codes go back to the caller unchanged.
 */
#include "stream_api.h"

#include "adsapi.h"
#include "adsapi_names.h"
#include "platform/failure.h"
#include "platform/file_names.h"

namespace kestrova {
namespace {

template <typename Fn> Fn* required(AdsApi& api, const char* name) {
    // The cast is unchecked: Fn must be the type declared for this name, or calls through the
    // pointer are undefined.
    auto* found = reinterpret_cast<Fn*>(api.resolve(name));
    if (!found)
        throw Failure::missingDllEntryPoint(
            QStringLiteral("%1 in %2")
                .arg(QString::fromLatin1(name), file_names::readable(api.libraryPath())));
    return found;
}

} // namespace

StreamApi::StreamApi(AdsApi& api) {
    auto* getVersion = required<adsapi::StreamGetVersionFn>(api, adsapi::names::streamGetVersion);
    start_ = required<adsapi::StreamStartFn>(api, adsapi::names::streamStart);
    read_ = required<adsapi::StreamReadFn>(api, adsapi::names::streamRead);
    stop_ = required<adsapi::StreamStopFn>(api, adsapi::names::streamStop);
    // For these two a null is kept, not thrown; info and hasConversions test for it.
    info_ = reinterpret_cast<adsapi::StreamGetInfoFn*>(api.resolve(adsapi::names::streamGetInfo));
    conversions_ =
        reinterpret_cast<adsapi::StreamGetConversionsFn*>(api.resolve(adsapi::names::streamGetConversions));

    std::int32_t version = 0;
    const adsapi::Result result = getVersion(&version);
    // Equality, not a minimum: a newer library is refused like an older one. After a failed call
    // only the result is reported, not version.
    if (result != 0 || version != adsapi::StreamInterfaceVersion) {
        const QString reported = result != 0 ? QStringLiteral("no version (result %1)").arg(result)
                                             : QStringLiteral("version %1").arg(version);
        throw Failure::dllLoadError(QStringLiteral("%1 streams in %2, not in version %3")
                                        .arg(file_names::readable(api.libraryPath()), reported)
                                        .arg(adsapi::StreamInterfaceVersion));
    }
}

adsapi::Result StreamApi::start(adsapi::Handle handle, const adsapi::StreamRequest& request,
                                double& scanRateSet) {
    return start_(handle, &request, &scanRateSet);
}

adsapi::Result StreamApi::read(adsapi::Handle handle, float* values, std::int32_t maxScans,
                               std::int32_t timeoutMs, adsapi::StreamReadResult& result) {
    return read_(handle, values, maxScans, timeoutMs, &result);
}

adsapi::Result StreamApi::stop(adsapi::Handle handle) {
    return stop_(handle);
}

adsapi::Result StreamApi::info(adsapi::Handle handle, adsapi::StreamInfo& info) {
    if (!info_) {
        info = {adsapi::DeviceClockPacing, 0, 0.0};
        return 0;
    }
    return info_(handle, &info);
}

// Requires hasConversions() to be true: unlike info, it has no substitute answer for a null
// pointer.
adsapi::Result StreamApi::conversions(adsapi::Handle handle, double& intervalSeconds, std::int32_t* places,
                                      std::int32_t count) {
    return conversions_(handle, &intervalSeconds, places, count);
}

} // namespace kestrova
