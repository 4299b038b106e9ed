#include "driver/adsapi.h"
#include "platform/failure.h"
#include "platform/posix_library_loader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace kestrova {
namespace {

using ::testing::HasSubstr;

Failure failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure;
    }
    return {0, "no failure"};
}

TEST(DriverLibrary, MissingLibraryIsFailure53NamingIt) {
    QTemporaryDir emptyProgramDirectory;
    PosixLibraryLoader loader(emptyProgramDirectory.path());
    AdsApi api(loader);
    std::int16_t count = 0;
    const Failure failure = failureOf([&] { api.deviceGetNumOfList(&count); });
    EXPECT_EQ(failure.number(), 53);
    EXPECT_THAT(failure.description().toStdString(), HasSubstr("adsapi32"));
}

TEST(DriverLibrary, IsNeverTakenFromTheCurrentDirectory) {
    // A planted library in the folder the program was started from must not be loaded.
    QTemporaryDir startFolder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROVA_DRIVER_DIR "/libadsapi32.so"),
                            startFolder.filePath(QStringLiteral("libadsapi32.so"))));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startFolder.path()));

    QTemporaryDir emptyProgramDirectory;
    PosixLibraryLoader loader(emptyProgramDirectory.path());
    AdsApi api(loader);
    std::int16_t count = 0;
    const Failure failure = failureOf([&] { api.deviceGetNumOfList(&count); });
    QDir::setCurrent(previous);
    EXPECT_EQ(failure.number(), 53);
}

TEST(DriverLibrary, MissingOperationIsFailure453NamingIt) {
    PosixLibraryLoader loader(QStringLiteral(PARTIAL_DRIVER_DIR));
    AdsApi api(loader);
    std::int16_t count = 0;
    ASSERT_EQ(api.deviceGetNumOfList(&count), 0);
    EXPECT_EQ(count, 1);
    adsapi::Handle handle;
    const Failure failure = failureOf([&] { api.deviceOpen(0, &handle); });
    EXPECT_EQ(failure.number(), 453);
    EXPECT_THAT(failure.description().toStdString(), HasSubstr("DRV_DeviceOpen"));
}

} // namespace
} // namespace kestrova
