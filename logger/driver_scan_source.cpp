/*
 * Runs a board's hardware-timed scans through the driver library for the logger. The streaming
 * operations are bound first, then the board is opened, and its handle serves each later call
 * until the destructor closes it. start() records the channel count that conversions() later needs
 * to size its result. Driver result codes go through check() with a line saying what was being
 * done.
 */
#include "driver_scan_source.h"

#include "board_catalog.h"
#include "driver/adsapi.h"
#include "driver/stream_api.h"
#include "log_error.h"
#include "platform/failure.h"

#include <algorithm>
#include <cmath>

namespace kestrova::logger {
namespace {

// The library's streaming operations; a library that lacks them, or streams in another version,
// is refused here, where nothing else can have failed.
StreamApi streamingOf(AdsApi& driver) {
    try {
        return StreamApi(driver);
    } catch (const Failure& failure) {
        throw LogError::failure(
            QStringLiteral("библиотека драйвера не умеет собирать сканы по часам платы: %1")
                .arg(failure.description()));
    }
}

class DriverScanSource final : public ScanSource {
public:
    DriverScanSource(AdsApi& driver, std::int32_t boardNumber)
        : driver_(driver), stream_(streamingOf(driver)) {
        // If this throws, the destructor does not run, so deviceClose() is not called for a board
        // that failed to open.
        check(driver_.deviceOpen(boardNumber, &handle_),
              QStringLiteral("плата %1 не открывается").arg(boardNumber));
        open_ = true;
    }
    ~DriverScanSource() override {
        if (open_)
            driver_.deviceClose(&handle_);
    }
    DriverScanSource(const DriverScanSource&) = delete;
    DriverScanSource& operator=(const DriverScanSource&) = delete;

    double start(const std::vector<adsapi::StreamChannel>& channels, double scanRate,
                 std::int64_t scanCount) override {
        // The request only points at the caller's channels, so the vector has to stay alive and
        // unchanged during the call.
        const adsapi::StreamRequest request{channels.data(), static_cast<std::int32_t>(channels.size()), 0,
                                            scanRate, scanCount};
        double rateSet = 0;
        check(stream_.start(handle_, request, rateSet), QStringLiteral("сбор не запускается"));
        channelCount_ = request.channelCount;
        // Written as a negation so that NaN is refused too; a rate the driver leaves untouched
        // stays 0 and also ends here.
        if (!(rateSet > 0))
            throw LogError::failure(QStringLiteral("драйвер не сообщил частоту, которую поставил"));
        return rateSet;
    }

    adsapi::StreamInfo info() override {
        adsapi::StreamInfo info{};
        check(stream_.info(handle_, info), QStringLiteral("драйвер не говорит, как идёт сбор"));
        return info;
    }

    std::optional<ScanConversions> conversions() override {
        if (!stream_.hasConversions())
            return std::nullopt;
        // One place per channel of the last successful start(): after starting 4 channels the
        // driver gets room for 4 ints. Before any start() the list is empty.
        ScanConversions conversions{0, std::vector<int>(static_cast<std::size_t>(channelCount_))};
        check(stream_.conversions(handle_, conversions.intervalSeconds, conversions.places.data(),
                                  channelCount_),
              QStringLiteral("драйвер не говорит, когда преобразует каналы скана"));
        // An interval that is no time at all, as for untimed conversions, gives no times.
        if (!std::isfinite(conversions.intervalSeconds) || conversions.intervalSeconds < 0 ||
            std::ranges::any_of(conversions.places, [](int place) { return place < 0; }))
            return std::nullopt;
        return conversions;
    }

    adsapi::StreamReadResult read(float* values, std::int32_t maxScans, std::int32_t timeoutMs) override {
        adsapi::StreamReadResult result{};
        check(stream_.read(handle_, values, maxScans, timeoutMs, result),
              QStringLiteral("чтение сканов прервано"));
        return result;
    }

    void stop() override { check(stream_.stop(handle_), QStringLiteral("сбор не останавливается")); }

private:
    void check(adsapi::Result code, const QString& what) { checkDriver(driver_, code, what); }

    // Held by reference and used again in the destructor, so the AdsApi must outlive this source.
    AdsApi& driver_;
    StreamApi stream_;
    adsapi::Handle handle_ = 0;
    bool open_ = false;
    std::int32_t channelCount_ = 0;
};

} // namespace

std::unique_ptr<ScanSource> openScanSource(AdsApi& driver, std::int32_t boardNumber) {
    return std::make_unique<DriverScanSource>(driver, boardNumber);
}

} // namespace kestrova::logger
