#include "platform/termination_signals.h"
#include "platform/whole_file_replacement.h"
#include "support/printing.h"
#include "support/small_file_system.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova {
namespace {

const QByteArray OldContent = "old content\n";
const QByteArray NewContent = "new content\n";

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void store(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct RefusalCase {
    const char* fault;
    int error;
    // Puts what stands in the place of `target` inside `folder`.
    std::function<void(const QString& folder, const QString& target)> arrange;
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.fault;
}

class WholeFileRefusal : public ::testing::TestWithParam<RefusalCase> {};

// What is not a plain file of its own is left as it stands, with nothing written beside it.
TEST_P(WholeFileRefusal, LeavesThePlaceAsItWas) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("kestrova.desktop"));
    store(folder.filePath(QStringLiteral("elsewhere")), OldContent);
    GetParam().arrange(folder.path(), target);
    const QStringList before = namesIn(folder.path());

    EXPECT_EQ(whole_file::replace(target, NewContent), GetParam().error);
    EXPECT_EQ(contentOf(folder.filePath(QStringLiteral("elsewhere"))), OldContent);
    EXPECT_EQ(namesIn(folder.path()), before);
    // Reading for a change refuses the same way.
    if (GetParam().error != EACCES) {
        QByteArray content;
        EXPECT_EQ(whole_file::readReplaceable(QFile::encodeName(target), content), GetParam().error);
    }
}

const RefusalCase refusalCases[] = {
    {"a symbolic link would be written through", ELOOP,
     [](const QString& folder, const QString& target) {
         ASSERT_TRUE(QFile::link(folder + QStringLiteral("/elsewhere"), target));
     }},
    {"a dangling link would create its target", ELOOP,
     [](const QString& folder, const QString& target) {
         ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere"), target));
     }},
    {"another hard link would keep the old content", EMLINK,
     [](const QString& folder, const QString& target) {
         ASSERT_EQ(::link(QFile::encodeName(folder + QStringLiteral("/elsewhere")).constData(),
                          QFile::encodeName(target).constData()),
                   0);
     }},
    {"a folder in its place", EISDIR,
     [](const QString&, const QString& target) {
         ASSERT_TRUE(QDir().mkdir(target));
     }},
    {"a FIFO in its place", EINVAL,
     [](const QString&, const QString& target) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
     }},
    {"a read-only file", EACCES,
     [](const QString&, const QString& target) {
         store(target, OldContent);
         ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, WholeFileRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

TEST(WholeFileRefusal, AMissingFolderIsNotCreated) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("missing/kestrova.desktop"));
    EXPECT_EQ(whole_file::replace(target, NewContent), ENOENT);
    EXPECT_TRUE(namesIn(folder.path()).isEmpty());
}

struct PlaceCase {
    const char* fault;
    int error;
    // The path to replace inside `folder`, after putting what the case needs there.
    std::function<QString(const QString& folder)> arrange;
};

void PrintTo(const PlaceCase& row, std::ostream* out) {
    *out << row.fault;
}

class WholeFilePlace : public ::testing::TestWithParam<PlaceCase> {};

// A place that cannot take the file is refused before anything is written.
TEST_P(WholeFilePlace, ThatCannotTakeTheFileIsRefusedWithItsReason) {
    QTemporaryDir folder;
    const QString target = GetParam().arrange(folder.path());
    const QStringList before = namesIn(folder.path());
    EXPECT_EQ(whole_file::replace(target, NewContent), GetParam().error);
    EXPECT_EQ(namesIn(folder.path()), before);
}

const PlaceCase placeCases[] = {
    {"a file in the folder's place", ENOTDIR,
     [](const QString& folder) {
         store(folder + QStringLiteral("/file"), OldContent);
         return folder + QStringLiteral("/file/kestrova.desktop");
     }},
    // Also for an administrator, as the read-only attribute refuses them.
    {"a folder without write permission", EACCES,
     [](const QString& folder) {
         EXPECT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
         return folder + QStringLiteral("/kestrova.desktop");
     }},
    {"a name longer than the file system takes", ENAMETOOLONG,
     [](const QString& folder) {
         return folder + u'/' + QString(300, u'n');
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, WholeFilePlace, ::testing::ValuesIn(placeCases),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

struct WriterCase {
    const char* fault;
    int error;
    whole_file::Writer write;
};

void PrintTo(const WriterCase& row, std::ostream* out) {
    *out << row.fault;
}

class WholeFileWriter : public ::testing::TestWithParam<WriterCase> {};

// Whatever goes wrong in the writing, on a full disk or in the writer, the old file stays byte
// for byte and the temporary goes; the error says what it was.
TEST_P(WholeFileWriter, FailureKeepsTheOldFileAndLeavesNoTemporary) {
    testing::SmallFileSystem disk(256 * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString target = disk.path() + QStringLiteral("/picture.png");
    store(target, OldContent);
    ASSERT_TRUE(disk.fill());

    EXPECT_EQ(whole_file::replace(target, GetParam().write), GetParam().error);
    EXPECT_EQ(contentOf(target), OldContent);
    EXPECT_EQ(disk.entries(), QStringList{"picture.png"});
}

const WriterCase writerCases[] = {
    {"a full disk at the first write", ENOSPC,
     [](QIODevice& file) {
         return file.write(QByteArray(64 * 1024, 'x')) == 64 * 1024;
     }},
    // QSvgGenerator says nothing of a failed write: the device's error still counts.
    {"a writer that does not look at its writes", ENOSPC,
     [](QIODevice& file) {
         for (int i = 0; i < 64; ++i)
             file.write(QByteArray(4096, 'x'));
         return true;
     }},
    {"a writer that gives up", EIO,
     [](QIODevice&) {
         return false;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, WholeFileWriter, ::testing::ValuesIn(writerCases),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

TEST(WholeFileWriter, ReplacesTheFileWithWhatTheWriterWrote) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("picture.svg"));
    store(target, OldContent);
    EXPECT_EQ(whole_file::replace(target,
                                  [](QIODevice& file) {
                                      // An image writer may go back to fill in a length.
                                      return file.write("new xontent\n") == 12 && file.seek(4) &&
                                             file.write("c") == 1;
                                  }),
              0);
    EXPECT_EQ(contentOf(target), NewContent);
    EXPECT_EQ(namesIn(folder.path()), QStringList{"picture.svg"});
}

#if defined(__x86_64__)
constexpr __u32 Architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr __u32 Architecture = AUDIT_ARCH_AARCH64;
#else
constexpr __u32 Architecture = 0; // another machine's system call numbers are not known here
#endif

// Makes every later fsync and fdatasync of this process fail with EIO, as they do when the disk
// lost a write; false where the kernel takes no such filter.
bool failSyncs() {
    if (Architecture == 0)
        return false;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The new content reaches the disk before it takes the name: when the sync fails, the name
// still holds the old file, and the replacement says so. A rename before the sync, or no
// sync, would put a file in place that a power cut can leave empty.
TEST(WholeFileDurability, TheNewContentIsSyncedBeforeItTakesTheName) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Settings.ini"));
    store(target, OldContent);
    constexpr int NoFilter = 255;
    // Forked, as the filter stays with the process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        std::_Exit(failSyncs() ? whole_file::replace(target, NewContent) : NoFilter);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoFilter)
        GTEST_SKIP() << "the kernel takes no seccomp filter";
    EXPECT_EQ(WEXITSTATUS(status), EIO);
    EXPECT_EQ(contentOf(target), OldContent);
    EXPECT_EQ(namesIn(folder.path()), QStringList{"Settings.ini"});
}

// `kill` twice: the first asks for an orderly end, which saves; the second, during the save,
// ends the program at once, and the temporary of the save must not outlive it.
TEST(WholeFileAndSignals, ASecondTerminationSignalDuringAReplacementLeavesNoTemporary) {
    // Forked, not started again: the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Settings.ini"));
    store(target, OldContent);

    EXPECT_EXIT(
        {
            TerminationSignals endingSignals;
            whole_file::replace(target, [](QIODevice& file) {
                file.write("half");
                ::raise(SIGTERM);
                ::raise(SIGTERM);
                return true;
            });
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(contentOf(target), OldContent);
    EXPECT_EQ(namesIn(folder.path()), QStringList{"Settings.ini"});
}

} // namespace
} // namespace kestrova
