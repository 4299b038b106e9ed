#include "platform/posix_result_output.h"
#include "support/small_file_system.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace kestrova {
namespace {

const std::string Earlier = "earlier\n";

// Lines of 13 bytes, so that a page of the file system ends inside one.
std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(100000 + i) + "\r\n";
    return text;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A file holding `Earlier`, opened for appending after it.
class AppendedFile {
public:
    explicit AppendedFile(const QString& path) : path_(path) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(Earlier.data(), static_cast<qint64>(Earlier.size()));
        file.close();
        descriptor_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        ::lseek(descriptor_, 0, SEEK_END);
    }
    ~AppendedFile() { ::close(descriptor_); }
    AppendedFile(const AppendedFile&) = delete;
    AppendedFile& operator=(const AppendedFile&) = delete;

    int descriptor() const { return descriptor_; }
    QByteArray content() const { return contentOf(path_); }

private:
    QString path_;
    int descriptor_ = -1;
};

TEST(AppendWholeLines, WritesAllAndCountsItAfterWhatTheFileHeld) {
    QTemporaryDir folder;
    const AppendedFile file(folder.filePath(QStringLiteral("log.csv")));
    const std::string data = lines(1000);
    off_t size = off_t(Earlier.size());
    ASSERT_EQ(appendWholeLines(file.descriptor(), data, size, true), 0);
    EXPECT_EQ(size, off_t(Earlier.size() + data.size()));
    EXPECT_EQ(file.content().toStdString(), Earlier + data);
}

class AppendOnAFullDisk : public ::testing::TestWithParam<bool> {};

// The disk takes part of the lines, ending inside one: the count stops at the last whole line,
// and where the file may be cut it is cut there, never into what it held before.
TEST_P(AppendOnAFullDisk, CountsTheWholeLinesAndCutsThePartOfALine) {
    const bool mayCut = GetParam();
    testing::SmallFileSystem disk(64 * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().constData();
    const AppendedFile file(disk.path() + QStringLiteral("/log.csv"));
    const std::string data = lines(10000);
    off_t size = off_t(Earlier.size());

    EXPECT_EQ(appendWholeLines(file.descriptor(), data, size, mayCut), ENOSPC);
    const std::string content = file.content().toStdString();
    ASSERT_GT(size, off_t(Earlier.size())) << "no line was counted";
    ASSERT_LT(size, off_t(Earlier.size() + data.size()));
    EXPECT_EQ(data[std::size_t(size) - Earlier.size() - 1], '\n') << "a cut line was counted";
    EXPECT_EQ(content.substr(0, Earlier.size()), Earlier);
    EXPECT_EQ(content.substr(Earlier.size()), data.substr(0, content.size() - Earlier.size()));
    if (mayCut)
        EXPECT_EQ(off_t(content.size()), size) << "the part of a line stayed";
    else
        EXPECT_GT(off_t(content.size()), size) << "cut although it may not be";
}

INSTANTIATE_TEST_SUITE_P(Files, AppendOnAFullDisk, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "MayBeCut" : "MayNotBeCut"; });

// Outputs that take nothing: the count stays, the error is theirs.
TEST(AppendWholeLines, AnOutputThatTakesNothingCountsNothing) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const struct {
        const char* fault;
        int descriptor;
        int error;
    } cases[] = {
        {"a device that is always full", full, ENOSPC},
        {"a pipe whose reader is gone", ends[1], EPIPE},
    };
    for (const auto& row : cases) {
        off_t size = 100;
        EXPECT_EQ(appendWholeLines(row.descriptor, lines(10), size, true), row.error) << row.fault;
        EXPECT_EQ(size, 100) << row.fault;
    }
    ::close(full);
    ::close(ends[1]);
    ::sigaction(SIGPIPE, &before, nullptr);
}

// What the writer's giveUp answers, and how often it was asked.
std::atomic<bool> givingUp{false};
std::atomic<int> askedToGiveUp{0};
bool giveUp() {
    ++askedToGiveUp;
    return givingUp;
}

void ignoreSignal(int /*signal*/) {}

struct Interrupted {
    int error;
    off_t size;
    std::string received;
};

// Writes `data` into a pipe that nobody reads until it is full; then a signal that restarts
// no call cuts the blocked write short, and the reader takes everything.
Interrupted appendInterruptedOnce(const std::string& data) {
    struct sigaction interrupting {};
    interrupting.sa_handler = ignoreSignal;
    struct sigaction before {};
    ::sigaction(SIGUSR1, &interrupting, &before);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {errno, 0, {}};
    const int capacity = ::fcntl(ends[1], F_GETPIPE_SZ);
    const pthread_t writer = ::pthread_self();
    std::string received;
    std::thread reader([&] {
        int held = 0;
        for (int wait = 0; wait < 1000 && held < capacity; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::ioctl(ends[0], FIONREAD, &held);
        }
        ::pthread_kill(writer, SIGUSR1);
        char block[4096];
        for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;)
            received.append(block, std::size_t(n));
    });
    off_t size = 0;
    const int error = appendWholeLines(ends[1], data, size, false, &giveUp);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    ::sigaction(SIGUSR1, &before, nullptr);
    return {error, size, received};
}

// A signal during a write that has begun cuts it short without EINTR: the write goes on, unless
// the writer gives up, when the count stops at the last whole line that went out.
TEST(AppendWholeLines, AnInterruptedWriteGoesOnUnlessTheWriterGivesUp) {
    const std::string data = lines(20000);

    givingUp = false;
    askedToGiveUp = 0;
    const Interrupted goingOn = appendInterruptedOnce(data);
    EXPECT_EQ(goingOn.error, 0);
    EXPECT_EQ(goingOn.size, off_t(data.size()));
    EXPECT_TRUE(goingOn.received == data) << "lost or reordered bytes";
    EXPECT_GE(askedToGiveUp, 1) << "the signal came after the write";

    givingUp = true;
    const Interrupted givenUp = appendInterruptedOnce(data);
    EXPECT_EQ(givenUp.error, EINTR);
    ASSERT_GT(givenUp.received.size(), 0u);
    ASSERT_LT(givenUp.received.size(), data.size());
    EXPECT_TRUE(givenUp.received == data.substr(0, givenUp.received.size()));
    EXPECT_EQ(std::size_t(givenUp.size), givenUp.received.rfind('\n') + 1);
}

} // namespace
} // namespace kestrova
