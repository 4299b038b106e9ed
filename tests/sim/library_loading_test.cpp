/*
 * Checks how the program fails when its driver library is missing, lacks an operation or streams
 * in another version. Each test points a loader at a folder, builds an AdsApi on it and provokes
 * the failure inside failureOf(), which turns the exception into a value to inspect. The AdsApi
 * itself is built outside failureOf(), so a library that cannot be used must show at the first
 * call and not at construction.
 */
#include "driver/adsapi.h"
#include "driver/stream_api.h"
#include "platform/failure.h"
#include "platform/posix_library_loader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace kestrova {
namespace {

using ::testing::HasSubstr;

// Returns number 0 when nothing was thrown, so a test expecting 53 fails on the comparison.
// Exceptions of other types pass through to the test framework.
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
    // A copy of the working library: if the current directory were searched, the call would
    // succeed and no failure would be reported.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROVA_DRIVER_DIR "/libadsapi32.so"),
                            startFolder.filePath(QStringLiteral("libadsapi32.so"))));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startFolder.path()));

    QTemporaryDir emptyProgramDirectory;
    PosixLibraryLoader loader(emptyProgramDirectory.path());
    AdsApi api(loader);
    std::int16_t count = 0;
    const Failure failure = failureOf([&] { api.deviceGetNumOfList(&count); });
    // Restored before the checks, because the current directory is shared by the whole process and
    // this folder is deleted when the test ends.
    QDir::setCurrent(previous);
    EXPECT_EQ(failure.number(), 53);
}

TEST(DriverLibrary, MissingOperationIsFailure453NamingIt) {
    PosixLibraryLoader loader(QStringLiteral(PARTIAL_DRIVER_DIR));
    AdsApi api(loader);
    std::int16_t count = 0;
    // Succeeds, which proves that the library was loaded; the missing operation matters only when
    // it is called.
    ASSERT_EQ(api.deviceGetNumOfList(&count), 0);
    EXPECT_EQ(count, 1);
    adsapi::Handle handle;
    const Failure failure = failureOf([&] { api.deviceOpen(0, &handle); });
    EXPECT_EQ(failure.number(), 453);
    EXPECT_THAT(failure.description().toStdString(), HasSubstr("DRV_DeviceOpen"));
}

// A library that cannot stream is refused at once, in one line naming its file and what it lacks.
struct StreamRefusal {
    // Worded as what went wrong if the row fails, since it is printed only then.
    const char* fault;
    const char* folder;
    std::int32_t number;
    const char* named;
};

TEST(DriverLibrary, ThatCannotStreamIsRefusedInOneLineNamingItsFileAndWhy) {
    // The first library has no version operation to ask, which is the ordinary missing-operation
    // failure. The second has one, but it answers one more than the program's version, hence a
    // different number.
    const StreamRefusal cases[] = {
        {"a library without the streaming operations accepted", PARTIAL_DRIVER_DIR, 453,
         "KST_StreamGetVersion"},
        {"a library of another streaming version accepted", NEXT_STREAM_DRIVER_DIR, 48,
         "version 2, not in version 1"},
    };
    for (const StreamRefusal& row : cases) {
        PosixLibraryLoader loader(QString::fromLatin1(row.folder));
        AdsApi api(loader);
        // Construction alone must fail, before any stream is started.
        const Failure failure = failureOf([&] { StreamApi stream(api); });
        EXPECT_EQ(failure.number(), row.number) << row.fault;
        const std::string line = failure.description().toStdString();
        EXPECT_THAT(line, HasSubstr(row.named)) << row.fault;
        EXPECT_THAT(line, HasSubstr(std::string(row.folder) + "/libadsapi32.so")) << row.fault;
        EXPECT_EQ(line.find('\n'), std::string::npos) << row.fault;
    }
}

} // namespace
} // namespace kestrova
