#include "child_program.h"
#include "platform/file_names.h"
#include "platform/private_profile_file.h"
#include "support/printing.h"
#include "support/sim_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace kestrova {
namespace {

using testing::ChildProgram;

struct FolderCase {
    const char* fault;
    const char* folderName; // bytes
    bool driverInTheFolder;
};

void PrintTo(const FolderCase& row, std::ostream* out) {
    *out << row.fault;
}

QStringList entriesOf(const QString& folder, const QStringList& names = {}) {
    return QDir(folder).entryList(names,
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What the program would write in a folder it guessed.
const QStringList programFiles{"Settings.ini*", "Result*.csv"};

// Whether the process handles the signal yet, from the kernel's mask of caught signals.
bool catches(pid_t pid, int signalNumber) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    return false;
}

// The driver library the process has mapped, as the bytes of its path.
QByteArray mappedDriver(pid_t pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.endsWith("/libadsapi32.so"))
            return line.mid(line.indexOf('/'));
    return {};
}

// The real program, copied into a folder of its own with the stand-in driver and a settings
// file, started from another folder that holds a driver of its own, with a registration tool
// on PATH that notes every call.
class ProgramFolder : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        const QByteArray root = QFile::encodeName(parent.path());
        folder = root + '/' + GetParam().folderName;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        copyFile(KESTROVA_PROGRAM, folder + "/kestrova");
        const QString driver = QStringLiteral(KESTROVA_DRIVER_DIR "/libadsapi32.so");
        if (GetParam().driverInTheFolder)
            copyFile(driver, folder + "/libadsapi32.so");
        writeFile(folder + "/Settings.ini", settings);

        ASSERT_TRUE(QDir(parent.path()).mkdir("elsewhere"));
        ASSERT_TRUE(QFile::copy(driver, parent.filePath("elsewhere/libadsapi32.so")));
        ASSERT_TRUE(QDir(parent.path()).mkdir("bin"));
        writeFile(root + "/bin/regsvr32", "#!/bin/sh\necho \"$@\" >> '" + root + "/regsvr32 was called'\n");
        ASSERT_EQ(::chmod((root + "/bin/regsvr32").constData(), 0755), 0);
        sim.devices({testing::SimDriver::measurableBoard()});
        sim.apply();
    }

    // Qt's own names lose bytes that are not UTF-8, so the file is opened by descriptor.
    static void writeFile(const QByteArray& path, const QByteArray& bytes, mode_t mode = 0644) {
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        ASSERT_GE(descriptor, 0) << path.toStdString();
        QFile file;
        ASSERT_TRUE(file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static void copyFile(const QString& from, const QByteArray& to) {
        QFile source(from);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << from.toStdString();
        writeFile(to, source.readAll(), 0755);
    }

    bool startProgram() {
        const QByteArray root = QFile::encodeName(parent.path());
        return child.start(folder + "/kestrova", {}, root + "/elsewhere", root + "/stderr",
                           {"QT_QPA_PLATFORM=offscreen", "PATH=" + root + "/bin:" + qgetenv("PATH")});
    }

    bool waitUntil(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10000)
            QThread::msleep(10);
        return done();
    }

    QString errors() const {
        QFile text(parent.filePath("stderr"));
        return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
    }

    const QByteArray settings = "[Program_Settings]\r\nText_amount=5\r\nText_comma=3\r\nText_frequency=25\r\n"
                                "Form_Left=3000\r\nForm_Top=1500\r\n";
    QTemporaryDir parent;
    QByteArray folder;
    testing::SimDriver sim;
    ChildProgram child;
};

// Whatever its folder is called, the program finds its files there and nowhere else, loads the
// driver from there or from the system only, and starts no registration tool.
TEST_P(ProgramFolder, IsWhereTheProgramKeepsItsFilesAndLoadsItsDriver) {
    const FolderCase& row = GetParam();
    const QStringList rootBefore = entriesOf(QStringLiteral("/"), programFiles);
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(waitUntil([&] { return catches(child.pid(), SIGTERM); })) << errors().toStdString();
    if (row.driverInTheFolder) {
        ASSERT_TRUE(waitUntil([&] { return !sim.traceOf("DRV_DeviceGetNumOfList").isEmpty(); }))
            << errors().toStdString();
        EXPECT_EQ(mappedDriver(child.pid()).toStdString(), (folder + "/libadsapi32.so").toStdString());
    }
    ASSERT_TRUE(child.signal(SIGTERM));
    const std::optional<int> status = child.waitForEnd();
    ASSERT_TRUE(status) << errors().toStdString();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

    PrivateProfileFile profile;
    const QString settingsPath = file_names::decode(folder + "/Settings.ini");
    if (row.driverInTheFolder) {
        // Loaded from the folder (25 became 10) and saved there.
        EXPECT_EQ(profile.getString("Program_Settings", "Text_frequency", "", settingsPath, 255), "10");
        EXPECT_FALSE(errors().contains(QStringLiteral("kestrova:"))) << errors().toStdString();
    } else {
        // The driver in the current directory is not taken; the start says the library is missing.
        EXPECT_TRUE(errors().contains(QStringLiteral("libadsapi32.so"))) << errors().toStdString();
        EXPECT_TRUE(errors().contains(QStringLiteral("установить драйвер PCI-1713")))
            << errors().toStdString();
        EXPECT_EQ(profile.getString("Program_Settings", "Text_frequency", "", settingsPath, 255), "25");
    }
    EXPECT_EQ(entriesOf(QStringLiteral("/"), programFiles), rootBefore) << "a file was written into the root";
    EXPECT_EQ(entriesOf(parent.filePath("elsewhere")), QStringList{"libadsapi32.so"});
    EXPECT_FALSE(QFile::exists(parent.filePath("regsvr32 was called")));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramFolder,
    ::testing::Values(FolderCase{"plain name", "Kestrova", true},
                      // What unpacking a Windows archive as it was gives: the bytes of "Изм"
                      FolderCase{"Windows 1251 name", "\xC8\xE7\xEC", true},
                      FolderCase{"Windows 1251 name with a blank", "Lab \xC8\xE7\xEC", true},
                      FolderCase{"driver only in the current directory", "\xC8\xE7\xEC", false}),
    [](const auto& info) { return testing::caseName(info.param.fault); });

} // namespace
} // namespace kestrova
