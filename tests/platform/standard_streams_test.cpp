#include "platform/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova {
namespace {

bool isDevNull(int descriptor) {
    struct stat opened {};
    struct stat null {};
    return ::fstat(descriptor, &opened) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(opened.st_mode) &&
           opened.st_rdev == null.st_rdev;
}

// In a child with 1 and 2 closed: they get /dev/null, are known as closed, and a file opened
// after that takes a number of its own.
TEST(StandardStreams, ClosedOnesAreOpenedOnDevNullBeforeAFileCanTakeThem) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        standard_streams::openClosed();
        const int file = ::open("/proc/self/status", O_RDONLY);
        const int failed = (!isDevNull(STDOUT_FILENO)) | (!isDevNull(STDERR_FILENO)) << 1 | (file < 3) << 2 |
                           (!standard_streams::wasClosed(STDOUT_FILENO)) << 3 |
                           (!standard_streams::wasClosed(STDERR_FILENO)) << 4 |
                           standard_streams::wasClosed(STDIN_FILENO) << 5 |
                           (standard_streams::writeOutput("x") != EBADF) << 6;
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, as bits";
}

} // namespace
} // namespace kestrova
