#include "app/desktop_entry.h"
#include "app/desktop_registration.h"
#include "exec_line.h"
#include "platform/file_names.h"
#include "support/printing.h"
#include "support/unwritable_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace Qt::StringLiterals;
using testing::PrintTo;

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder with its two icons, and an empty data folder of the user's.
class DesktopRegistrationTest : public ::testing::Test {
protected:
    DesktopRegistrationTest() {
        makeProgramFolder(u"Лаборатория 3 100%"_s, 48);
        QDir().mkpath(dataHome());
    }

    void makeProgramFolder(const QString& name, int iconSize) {
        programFolder = root.filePath(name);
        QDir().mkpath(programFolder);
        QFile svg(programFolder + u"/kestrova.svg"_s);
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"/>)");
        svg.close();
        QImage png(iconSize, iconSize, QImage::Format_ARGB32);
        png.fill(Qt::blue);
        ASSERT_TRUE(png.save(programFolder + u"/kestrova.png"_s));
    }

    QString programFile() const { return programFolder + u"/kestrova"_s; }
    QString dataHome() const { return root.filePath(u"data"_s); }
    DesktopRegistration registration() const { return DesktopRegistration(programFile(), dataHome()); }

    // Every file under the data folder, relative to it.
    QStringList filesInDataHome() const {
        QStringList files;
        QDirIterator it(dataHome(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dataHome()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    QStringList execOfEntry() const {
        for (const QByteArray& line : bytesOf(registration().entryFile()).split('\n'))
            if (line.startsWith("Exec="))
                return testing::splitExecValue(QString::fromUtf8(line.mid(5))).value_or(QStringList{});
        return {};
    }

    QTemporaryDir root;
    QString programFolder;
};

TEST_F(DesktopRegistrationTest, AddWritesTheEntryAndBothIconsUnderTheDataFolder) {
    ASSERT_EQ(registration().add().toStdString(), "");

    EXPECT_EQ(filesInDataHome(),
              (QStringList{u"applications/kestrova.desktop"_s, u"icons/hicolor/48x48/apps/kestrova.png"_s,
                           u"icons/hicolor/scalable/apps/kestrova.svg"_s}));
    EXPECT_EQ(bytesOf(registration().entryFile()), desktopEntryText(programFile()).toUtf8());
    EXPECT_EQ(bytesOf(dataHome() + u"/icons/hicolor/48x48/apps/kestrova.png"_s),
              bytesOf(programFolder + u"/kestrova.png"_s));
    EXPECT_EQ(bytesOf(dataHome() + u"/icons/hicolor/scalable/apps/kestrova.svg"_s),
              bytesOf(programFolder + u"/kestrova.svg"_s));
    EXPECT_EQ(execOfEntry(), (QStringList{u"env"_s, programFile()}));
}

TEST_F(DesktopRegistrationTest, AddingTwiceLeavesOneEntry) {
    ASSERT_EQ(registration().add().toStdString(), "");
    const QStringList once = filesInDataHome();
    const QByteArray entry = bytesOf(registration().entryFile());
    ASSERT_EQ(registration().add().toStdString(), "");
    EXPECT_EQ(filesInDataHome(), once);
    EXPECT_EQ(bytesOf(registration().entryFile()), entry);
}

TEST_F(DesktopRegistrationTest, AddingFromTheMovedFolderPointsTheEntryThere) {
    ASSERT_EQ(registration().add().toStdString(), "");
    const QString moved = root.filePath(u"moved \"$HOME\" `x` \\"_s);
    ASSERT_TRUE(QDir().rename(programFolder, moved));
    programFolder = moved;

    ASSERT_EQ(registration().add().toStdString(), "");
    EXPECT_EQ(execOfEntry(), QStringList{programFile()});
    EXPECT_EQ(filesInDataHome().size(), 3);
}

TEST_F(DesktopRegistrationTest, AnIconOfAnotherSizeReplacesTheEarlierOne) {
    ASSERT_EQ(registration().add().toStdString(), "");
    makeProgramFolder(u"Лаборатория 3 100%"_s, 64);
    ASSERT_EQ(registration().add().toStdString(), "");
    EXPECT_EQ(filesInDataHome(),
              (QStringList{u"applications/kestrova.desktop"_s, u"icons/hicolor/64x64/apps/kestrova.png"_s,
                           u"icons/hicolor/scalable/apps/kestrova.svg"_s}));
}

TEST_F(DesktopRegistrationTest, RemoveTakesAwayTheEntryAndTheIcons) {
    ASSERT_EQ(registration().add().toStdString(), "");
    EXPECT_EQ(registration().remove().toStdString(), "");
    EXPECT_EQ(filesInDataHome(), QStringList{});
}

TEST_F(DesktopRegistrationTest, RemoveWithNothingRegisteredIsNoFailure) {
    EXPECT_EQ(registration().remove().toStdString(), "");
}

TEST_F(DesktopRegistrationTest, AMissingIconIsNamedAndNothingIsWritten) {
    ASSERT_TRUE(QFile::remove(programFolder + u"/kestrova.png"_s));
    const QString failure = registration().add();
    EXPECT_TRUE(failure.contains(programFolder + u"/kestrova.png"_s)) << failure.toStdString();
    EXPECT_EQ(filesInDataHome(), QStringList{});
}

// A desktop entry holds UTF-8 only: a folder named in Windows-1251 bytes ("Изм", as a Windows
// archive unpacks) is refused by name instead of being written as a broken Exec line.
TEST_F(DesktopRegistrationTest, AFolderNameThatIsNotUtf8IsRefusedAndNothingIsWritten) {
    const QString folder = file_names::decode(QFile::encodeName(root.path()) + "/\xC8\xE7\xEC");
    const QString failure = DesktopRegistration(folder + u"/kestrova"_s, dataHome()).add();
    EXPECT_TRUE(failure.contains(u"UTF-8"_s) && failure.contains(u"Изм"_s)) << failure.toStdString();
    EXPECT_EQ(filesInDataHome(), QStringList{});
}

TEST_F(DesktopRegistrationTest, AnUnwritableDataFolderIsReported) {
    const testing::UnwritablePath locked(dataHome());
    if (!locked.reason().isEmpty())
        GTEST_SKIP() << locked.reason().toStdString();
    EXPECT_FALSE(registration().add().isEmpty());
}

struct DataHomeCase {
    const char* name;
    std::optional<QByteArray> xdgDataHome;
    QString expected; // "~" stands for the home folder
};
const DataHomeCase DataHomeCases[] = {
    {"unset: under the home folder", std::nullopt, u"~/.local/share"_s},
    {"empty: as unset", QByteArray(""), u"~/.local/share"_s},
    {"absolute: taken, cleaned", QByteArray("/srv/lab/data/"), u"/srv/lab/data"_s},
    {"relative: ignored", QByteArray("data"), u"~/.local/share"_s},
};

class UserDataHome : public ::testing::TestWithParam<DataHomeCase> {
protected:
    UserDataHome() : saved_(qgetenv("XDG_DATA_HOME")), wasSet_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {}
    ~UserDataHome() override {
        if (wasSet_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    QByteArray saved_;
    bool wasSet_;
};

TEST_P(UserDataHome, FollowsTheXdgBaseDirectoryRules) {
    if (GetParam().xdgDataHome)
        qputenv("XDG_DATA_HOME", *GetParam().xdgDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    QString expected = GetParam().expected;
    expected.replace(u"~"_s, QDir::homePath());
    EXPECT_EQ(DesktopRegistration::userDataHome(), expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Variables, UserDataHome, ::testing::ValuesIn(DataHomeCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

} // namespace
} // namespace kestrova
