/*
 * Gives tests short calls onto a driver library loaded from a folder. The helpers fill in the
 * request structures and pass them to AdsApi. Those that return a value also check the result code
 * and show the driver's own text on failure, without ending the test.
 */
#pragma once

#include "driver/adsapi.h"
#include "platform/posix_library_loader.h"

#include <QString>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace kestrova::testing {

// A driver library reached as the program reaches it: AdsApi over the real loader, from the
// folder the library lies in.
class DriverLibrary : public ::testing::Test {
protected:
    explicit DriverLibrary(const QString& folder) : loader(folder) {}

    std::string messageOf(adsapi::Result code) {
        char text[adsapi::ErrorMessageSize];
        // Filled with a byte other than NUL, so a driver that leaves out the terminator is caught
        // below instead of being covered by a chance zero.
        std::memset(text, 0x7F, sizeof text);
        api.getErrorMessage(code, text);
        const void* end = std::memchr(text, '\0', sizeof text);
        return end ? std::string(text) : std::string("<no NUL in 80 bytes>");
    }

    adsapi::Handle open(std::int32_t device = 0) {
        adsapi::Handle handle = -1;
        const adsapi::Result result = api.deviceOpen(device, &handle);
        EXPECT_EQ(result, 0) << messageOf(result);
        return handle;
    }

    adsapi::FeatureBlock features(adsapi::Handle handle) {
        adsapi::FeatureBlock block{};
        adsapi::FeatureRequest request{&block, 0};
        const adsapi::Result result = api.deviceGetFeatures(handle, &request);
        EXPECT_EQ(result, 0) << messageOf(result);
        return block;
    }

    // Returns the code unchecked, so a test can also expect a refusal.
    adsapi::Result configure(adsapi::Handle handle, std::int16_t channel, std::int16_t gain) {
        adsapi::ChannelGainSelection selection{channel, gain};
        return api.aiConfig(handle, &selection);
    }

    adsapi::Result read(adsapi::Handle handle, std::int16_t channel, std::int16_t gain, float& volts) {
        adsapi::VoltageReadRequest request{channel, gain, 0, 0, &volts};
        return api.aiVoltageIn(handle, &request);
    }

    float read(adsapi::Handle handle, std::int16_t channel, std::int16_t gain) {
        // Far outside the ranges read, so a call that reports success without writing a value
        // shows up.
        float volts = -999.0f;
        const adsapi::Result result = read(handle, channel, gain, volts);
        EXPECT_EQ(result, 0) << messageOf(result);
        return volts;
    }

    // Must stay above `api`, which is built from it; members are constructed in the order of
    // declaration.
    PosixLibraryLoader loader;
    AdsApi api{loader};
};

// A fixed-width driver text up to its first NUL, or all of it.
template <std::size_t N> std::string fieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field filled to its last character needs no NUL.
    return std::string(field, strnlen(field, N));
}

} // namespace kestrova::testing
