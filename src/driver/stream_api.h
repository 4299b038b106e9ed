#pragma once

#include "adsapi_stream.h"

#include <QString>

namespace kestrova {

class AdsApi;

// The streaming operations of the driver library that AdsApi has loaded, all found and the
// version checked at construction, so a library that cannot stream is refused before any
// device is touched. Driver results pass through.
class StreamApi {
public:
    // Throws Failure 453 naming the library's file and the first missing operation, or
    // Failure 48 naming the file and the version it reports when that is not ours; each
    // description is one line.
    explicit StreamApi(AdsApi& api);

    adsapi::Result start(adsapi::Handle handle, const adsapi::StreamRequest& request, double& scanRateSet);
    adsapi::Result read(adsapi::Handle handle, float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                        adsapi::StreamReadResult& result);
    adsapi::Result stop(adsapi::Handle handle);
    // How the started acquisition runs. A library without the optional operation paces by the
    // device's clock and converts the channels asked: conversionsPerScan 0, nothing held.
    adsapi::Result info(adsapi::Handle handle, adsapi::StreamInfo& info);
    // When within a scan each of the request's `count` channels is converted (see
    // StreamGetConversionsFn); false from a library without the optional operation, which
    // does not say.
    bool hasConversions() const { return conversions_ != nullptr; }
    adsapi::Result conversions(adsapi::Handle handle, double& intervalSeconds, std::int32_t* places,
                               std::int32_t count);

private:
    adsapi::StreamStartFn* start_ = nullptr;
    adsapi::StreamReadFn* read_ = nullptr;
    adsapi::StreamStopFn* stop_ = nullptr;
    adsapi::StreamGetInfoFn* info_ = nullptr;
    adsapi::StreamGetConversionsFn* conversions_ = nullptr;
};

} // namespace kestrova
