#pragma once

#include "driver/adsapi.h"
#include "platform/posix_library_loader.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace kestrova::testing {

// The stand-in driver reached as the program reaches it: AdsApi over the real loader.
class StandIn : public ::testing::Test {
protected:
    std::string messageOf(adsapi::Result code) {
        char text[adsapi::ErrorMessageSize];
        std::memset(text, 0x7F, sizeof text);
        api.getErrorMessage(code, text);
        const void* end = std::memchr(text, '\0', sizeof text);
        return end ? std::string(text) : std::string("<no NUL in 80 bytes>");
    }

    adsapi::Handle open(std::int32_t device) {
        adsapi::Handle handle = -1;
        EXPECT_EQ(api.deviceOpen(device, &handle), 0);
        return handle;
    }

    adsapi::FeatureBlock features(adsapi::Handle handle) {
        adsapi::FeatureBlock block{};
        adsapi::FeatureRequest request{&block, 0};
        EXPECT_EQ(api.deviceGetFeatures(handle, &request), 0);
        return block;
    }

    adsapi::Result read(adsapi::Handle handle, std::int16_t channel, std::int16_t gain, float& volts) {
        adsapi::VoltageReadRequest request{channel, gain, 0, 0, &volts};
        return api.aiVoltageIn(handle, &request);
    }

    float read(adsapi::Handle handle, std::int16_t channel, std::int16_t gain) {
        float volts = -999.0f;
        EXPECT_EQ(read(handle, channel, gain, volts), 0);
        return volts;
    }

    PosixLibraryLoader loader{QStringLiteral(KESTROVA_DRIVER_DIR)};
    AdsApi api{loader};
};

// A fixed-width driver text up to its first NUL, or all of it.
template <std::size_t N> std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

} // namespace kestrova::testing
