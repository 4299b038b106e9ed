#include "driver_session.h"
#include "error_codes.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

namespace adsapi_comedi {
namespace {

// The codes whose texts the program may show: every code of the set that both libraries
// share (the stand-in's own read as unknown here), comedi's for system errors and for its own
// error numbers, and codes no library gives.
std::vector<std::int32_t> everyKindOfCode() {
    std::vector<std::int32_t> codes(std::begin(adsapi_kit::EveryResultCode),
                                    std::end(adsapi_kit::EveryResultCode));
    for (int error = 1; error < 134; ++error)
        codes.push_back(ComediError + error);
    for (int error = 0x1000; error <= 0x1008; ++error)
        codes.push_back(ComediError + error);
    for (const std::int32_t unknown : {-1, 1, 9999, std::int32_t{ComediError}, 0x7FFFFFFF, -0x7FFFFFFF - 1})
        codes.push_back(unknown);
    return codes;
}

TEST(ErrorMessages, AreAsciiAndNulTerminatedWithinEightyBytesAndWriteNothingBeyond) {
    DriverSession session;
    for (const std::int32_t code : everyKindOfCode()) {
        std::array<char, 100> buffer;
        buffer.fill('\x7F');
        ASSERT_EQ(session.getErrorMessage(code, buffer.data()), Success);
        const void* end = std::memchr(buffer.data(), '\0', 80);
        ASSERT_NE(end, nullptr) << "no NUL within 80 bytes for code " << code;
        const std::size_t length = static_cast<const char*>(end) - buffer.data();
        EXPECT_GT(length, 0u) << code;
        // The busy card's text alone is in the program's language, Windows-1251's letters.
        const auto cyrillic = [&](unsigned char byte) {
            return code == CardBusy && (byte >= 0xC0 || byte == 0xB8);
        };
        for (std::size_t i = 0; i < length; ++i)
            EXPECT_TRUE((buffer[i] >= 0x20 && buffer[i] < 0x7F) ||
                        cyrillic(static_cast<unsigned char>(buffer[i])))
                << "code " << code << " byte " << i;
        for (std::size_t i = length + 1; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], '\x7F') << "code " << code << " wrote past its NUL at " << i;
    }
}

// The buffer holds 79 bytes and a NUL: a longer text would reach the user cut short. The
// longest are those of the acquisitions that the card refuses (127, 129).
TEST(ErrorMessages, FitTheBufferWholeAndEveryCodeTheLibraryGivesHasItsOwnText) {
    for (const std::int32_t code : everyKindOfCode())
        EXPECT_LE(messageOf(code).size(), 79u) << "code " << code << ": " << messageOf(code);
    for (const adsapi_kit::ResultCode code : adsapi_kit::EveryResultCode) {
        // The stand-in's own checks, which this library never makes.
        if (code == InvalidChannel || code == ConfigurationError)
            continue;
        EXPECT_FALSE(messageOf(code).starts_with("Unknown")) << "code " << code;
    }
}

TEST(ErrorMessages, AComediCodeReadsAsComediOwnText) {
    EXPECT_EQ(messageOf(ComediError + ENODEV), comedi_strerror(ENODEV));
    EXPECT_EQ(messageOf(ComediError + ENODEV), "No such device");
    EXPECT_EQ(messageOf(ComediError + EACCES), "Permission denied");
    // comedilib's own error numbers start at 0x1000; 0x1004 is its channel check.
    EXPECT_EQ(messageOf(ComediError + 0x1004), "Invalid channel");
    EXPECT_EQ(messageOf(103), "Unknown error code 103");
    EXPECT_EQ(messageOf(ComediError), "Unknown error code 10000");
}

// The window program shows a driver's text as it is: a refused reading while another program
// records says so in its own language, in the Windows-1251 bytes that it reads.
TEST(ErrorMessages, ACardBusyWithARecordingIsSaidInRussian) {
    // "Плата занята: с неё идёт запись другой программы"
    EXPECT_EQ(messageOf(CardBusy), "\xCF\xEB\xE0\xF2\xE0 \xE7\xE0\xED\xFF\xF2\xE0: \xF1 \xED\xE5\xB8 "
                                   "\xE8\xE4\xB8\xF2 \xE7\xE0\xEF\xE8\xF1\xFC \xE4\xF0\xF3\xE3\xEE\xE9 "
                                   "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB");
}

TEST(ErrorMessages, ANullBufferIsRefused) {
    DriverSession session;
    EXPECT_EQ(session.getErrorMessage(InvalidHandle, nullptr), NullAddress);
}

} // namespace
} // namespace adsapi_comedi
