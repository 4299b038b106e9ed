#include "error_codes.h"

#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace adsapi_sim {
namespace {

// The codes of the set that only the comedi library gives: its devices, its references, the
// acquisitions the card refuses and a card that another program's recording holds.
const std::set<std::int32_t> comediOnly{NoModules,        NoAnalogInput,          NoAccess,
                                        UnknownReference, UnsupportedReference,   NoDeviceFile,
                                        NoBoardAttached,  UnsupportedChannelList, NoTimedStreaming,
                                        NoCommands,       OddDifferentialChannel, SoftwarePacedTooFast,
                                        CardBusy};

// The buffer of DRV_GetErrorMessage holds 79 bytes and a NUL: a longer text would reach the
// user cut short.
TEST(StandInErrorTexts, FitTheBufferWholeAndEveryCodeTheStandInGivesHasItsOwnText) {
    for (const adsapi_kit::ResultCode code : adsapi_kit::EveryResultCode) {
        const std::string text = standardMessage(code);
        EXPECT_LE(text.size(), 79u) << "code " << code << ": " << text;
        for (const char c : text)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "code " << code;
        EXPECT_EQ(text.starts_with("Unknown"), comediOnly.contains(code)) << "code " << code << ": " << text;
    }
}

} // namespace
} // namespace adsapi_sim
