#include "device_scan.h"
#include "driver_session.h"
#include "error_codes.h"
#include "support/printing.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace adsapi_comedi {
namespace {

using kestrova::testing::caseName;
using kestrova::testing::PrintTo;

struct EmptyListCase {
    const char* name;
    DeviceScan scan;
    kestrova::adsapi::Result expected;
};

const ListedDevice board{0, "pci1713 /dev/comedi0"};

// The likeliest reason comes first: a scan that could not open anything, then a refusal that
// the user can mend, then what was found in place of a board.
const EmptyListCase emptyListCases[] = {
    {"no device file at all", {}, NoDeviceFile},
    {"device files without a board", {.devices = {}, .boardMissing = true}, NoBoardAttached},
    {"a refused file beside files without a board",
     {.devices = {}, .boardMissing = true, .accessRefused = true},
     NoAccess},
    {"a board without analog input beside files without a board",
     {.devices = {}, .boardMissing = true, .analogInputMissing = true},
     NoAnalogInput},
    {"no file handle left",
     {.devices = {}, .boardMissing = true, .accessRefused = true, .otherFailure = EMFILE},
     ComediError + EMFILE},
    {"a listed board beside every kind of failure",
     {.devices = {board}, .boardMissing = true, .accessRefused = true, .otherFailure = EMFILE},
     Success},
};

class EmptyList : public ::testing::TestWithParam<EmptyListCase> {};

TEST_P(EmptyList, IsAnErrorThatSaysWhatToCheck) {
    EXPECT_EQ(listResult(GetParam().scan), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scans, EmptyList, ::testing::ValuesIn(emptyListCases),
                         [](const auto& info) { return caseName(info.param.name); });

bool anyComediDeviceFile() {
    for (int number = 0; number < DeviceCount; ++number)
        if (std::filesystem::exists(deviceFile(number)))
            return true;
    return false;
}

// Both list operations refuse with the code, and leave the caller's table and counts alone.
void expectListRefused(DriverSession& session, kestrova::adsapi::Result expected) {
    kestrova::adsapi::DeviceListEntry table[2];
    std::memset(table, 0x55, sizeof table);
    std::int16_t written = -1;
    std::int16_t count = -1;
    EXPECT_EQ(session.deviceGetList(table, 2, &written), expected);
    EXPECT_EQ(session.deviceGetNumOfList(&count), expected);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(table[0].deviceNumber, 0x55555555);
}

TEST(DeviceListOnThisMachine, WithoutComediDeviceFilesSaysToCheckTheCardAndModule) {
    if (anyComediDeviceFile())
        GTEST_SKIP() << "this machine has /dev/comedi* files";
    DriverSession session;
    expectListRefused(session, NoDeviceFile);
    EXPECT_EQ(messageOf(NoDeviceFile),
              "No /dev/comedi* device file: check the card and its module adv_pci1710");
}

// Lowers the limit of open files to the files open now, so that every further open fails.
class NoFileHandleLeft {
public:
    NoFileHandleLeft() {
        getrlimit(RLIMIT_NOFILE, &before_);
        rlimit none = before_;
        none.rlim_cur = 3;
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFileHandleLeft() { setrlimit(RLIMIT_NOFILE, &before_); }
    NoFileHandleLeft(const NoFileHandleLeft&) = delete;
    NoFileHandleLeft& operator=(const NoFileHandleLeft&) = delete;

private:
    rlimit before_{};
};

// With no file handle left the scan sees nothing at all: that is no empty list.
TEST(DeviceListOnThisMachine, WithoutAFileHandleLeftIsTooManyOpenFiles) {
    DriverSession session;
    {
        const NoFileHandleLeft exhausted;
        expectListRefused(session, ComediError + EMFILE);
    }
    EXPECT_EQ(messageOf(ComediError + EMFILE), "Too many open files");
}

} // namespace
} // namespace adsapi_comedi
