/*
 * Registers a program with the user's desktop and removes it again, on real files in a temporary
 * folder: one desktop entry and two icons under a data folder. The fixture builds the program
 * folder and an empty data folder; a test calls add() or remove() and then compares the files on
 * disk with the returned Outcome. Each call goes through a new DesktopRegistration, so a later
 * call has to recognise earlier work from what lies on disk. Further tables put foreign files and
 * links in the way, and choose the data folder from environment variables.
 */
#include "app/desktop_entry.h"
#include "app/desktop_registration.h"
#include "exec_line.h"
#include "platform/file_names.h"
#include "support/printing.h"
#include "support/unwritable_path.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace Qt::StringLiterals;
using testing::PrintTo;

// A missing or unreadable file gives the same empty array as an empty file. Equal bytes alone do
// not prove that a file exists; the file lists do that.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lower-case hex, 64 characters. An unreadable file gives the digest of empty input rather than an
// error.
QString digestOf(const QString& path) {
    return QString::fromLatin1(QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256).toHex());
}

// A program folder with its two icons, and an empty data folder of the user's.
class DesktopRegistrationTest : public ::testing::Test {
protected:
    DesktopRegistrationTest() {
        // The percent sign matters: in an Exec value it starts a field code, so this folder name
        // exercises the special treatment of such a path.
        makeProgramFolder(u"Лаборатория 3 100%"_s, 48);
        QDir().mkpath(dataHome());
    }

    // A second call with the same name overwrites both icons, which stands for a program folder
    // whose bitmap has changed. The bitmap's size decides its target: 48 goes to
    // icons/hicolor/48x48/apps. The function must stay void, because ASSERT_TRUE leaves it by a
    // return without a value, and that return does not stop the caller.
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

    // Only the path is made up here; the fixture creates no program file, and add() is expected to
    // succeed without one.
    QString programFile() const { return programFolder + u"/kestrova"_s; }
    QString dataHome() const { return root.filePath(u"data"_s); }
    // Built at each call, so it follows programFolder when a test moves or remakes that folder.
    DesktopRegistration registration() const { return DesktopRegistration(programFile(), dataHome()); }

    // Every file under the data folder, relative to it.
    QStringList filesInDataHome() const {
        QStringList files;
        // Hidden files are included so that a leftover with a dot name shows up. Folders are not
        // listed, so tests that care about empty ones check them separately. Linked folders are
        // not entered, so what lies behind them does not appear here.
        QDirIterator it(dataHome(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dataHome()).relativeFilePath(it.next());
        // QDirIterator promises no order; sorting makes the lists comparable.
        files.sort();
        return files;
    }

    QStringList execOfEntry() const {
        // The first Exec line counts, without its five characters "Exec=". A missing line and a
        // value that cannot be split both give an empty list, which matches none of the expected
        // commands.
        for (const QByteArray& line : bytesOf(registration().entryFile()).split('\n'))
            if (line.startsWith("Exec="))
                return testing::splitExecValue(QString::fromUtf8(line.mid(5))).value_or(QStringList{});
        return {};
    }

    // Deletes itself with everything in it at the end of each test, so no test sees the files of
    // another.
    QTemporaryDir root;
    QString programFolder;
};

TEST_F(DesktopRegistrationTest, AddWritesTheEntryAndBothIconsUnderTheDataFolder) {
    ASSERT_EQ(registration().add().failure.toStdString(), "");

    EXPECT_EQ(filesInDataHome(),
              (QStringList{u"applications/kestrova.desktop"_s, u"icons/hicolor/48x48/apps/kestrova.png"_s,
                           u"icons/hicolor/scalable/apps/kestrova.svg"_s}));
    // The expected text comes from desktopEntryText too, so this checks the path and the digests
    // handed to it, the vector icon's first. What the Exec line means is checked on its own at the
    // end.
    EXPECT_EQ(bytesOf(registration().entryFile()),
              desktopEntryText(programFile(), {digestOf(programFolder + u"/kestrova.svg"_s),
                                               digestOf(programFolder + u"/kestrova.png"_s)})
                  .toUtf8());
    EXPECT_EQ(bytesOf(dataHome() + u"/icons/hicolor/48x48/apps/kestrova.png"_s),
              bytesOf(programFolder + u"/kestrova.png"_s));
    EXPECT_EQ(bytesOf(dataHome() + u"/icons/hicolor/scalable/apps/kestrova.svg"_s),
              bytesOf(programFolder + u"/kestrova.svg"_s));
    // For this folder, with its percent sign, the path is an argument of the shell and not the
    // command itself: sh receives it as $0 and replaces itself with the program.
    EXPECT_EQ(execOfEntry(), (QStringList{u"/bin/sh"_s, u"-c"_s, u"exec \"$0\""_s, programFile()}));
}

// The second add finds its own three files in place and must take them for its own, not for
// something in the way.
TEST_F(DesktopRegistrationTest, AddingTwiceLeavesOneEntry) {
    ASSERT_EQ(registration().add().failure.toStdString(), "");
    const QStringList once = filesInDataHome();
    const QByteArray entry = bytesOf(registration().entryFile());
    ASSERT_EQ(registration().add().failure.toStdString(), "");
    EXPECT_EQ(filesInDataHome(), once);
    EXPECT_EQ(bytesOf(registration().entryFile()), entry);
}

TEST_F(DesktopRegistrationTest, AddingFromTheMovedFolderPointsTheEntryThere) {
    ASSERT_EQ(registration().add().failure.toStdString(), "");
    // Double quote, dollar, backtick and backslash all need escaping in an Exec value. There is no
    // percent sign here, so the expected command is the program file alone, without the shell.
    const QString moved = root.filePath(u"moved \"$HOME\" `x` \\"_s);
    ASSERT_TRUE(QDir().rename(programFolder, moved));
    programFolder = moved;

    ASSERT_EQ(registration().add().failure.toStdString(), "");
    EXPECT_EQ(execOfEntry(), QStringList{programFile()});
    // Still one entry and two icons: the files of the first add were replaced, not joined by new
    // ones.
    EXPECT_EQ(filesInDataHome().size(), 3);
}

TEST_F(DesktopRegistrationTest, AnIconOfAnotherSizeReplacesTheEarlierOne) {
    ASSERT_EQ(registration().add().failure.toStdString(), "");
    // The bitmap now belongs in 64x64, so add() must also take away its earlier copy in 48x48;
    // otherwise four files would be listed.
    makeProgramFolder(u"Лаборатория 3 100%"_s, 64);
    ASSERT_EQ(registration().add().failure.toStdString(), "");
    EXPECT_EQ(filesInDataHome(),
              (QStringList{u"applications/kestrova.desktop"_s, u"icons/hicolor/64x64/apps/kestrova.png"_s,
                           u"icons/hicolor/scalable/apps/kestrova.svg"_s}));
}

TEST_F(DesktopRegistrationTest, RemoveTakesAwayTheEntryAndTheIcons) {
    ASSERT_EQ(registration().add().failure.toStdString(), "");
    EXPECT_EQ(registration().remove().failure.toStdString(), "");
    EXPECT_EQ(filesInDataHome(), QStringList{});
    // The list above shows files only and would be empty with the folders still there.
    EXPECT_FALSE(QFileInfo::exists(dataHome() + u"/icons/hicolor"_s)) << "empty icon folders stay behind";
}

TEST_F(DesktopRegistrationTest, RemoveWithNothingRegisteredIsNoFailure) {
    const DesktopRegistration::Outcome outcome = registration().remove();
    EXPECT_EQ(outcome.failure.toStdString(), "");
    EXPECT_FALSE(outcome.changed) << "it would say the entry was removed";
}

// A register that fails at the entry takes back the icons and folders it made.
TEST_F(DesktopRegistrationTest, AFailedAddLeavesNothingOfItselfBehind) {
    // The applications folder exists before the lock, while the icon folders can still be created.
    // That brings the failure at the entry, with icons possibly already written.
    ASSERT_TRUE(QDir().mkpath(dataHome() + u"/applications"_s));
    const testing::UnwritablePath locked(dataHome() + u"/applications"_s);
    // If the folder could still be written, add() would succeed and the expectations below would
    // say nothing about taking back.
    if (!locked.reason().isEmpty())
        GTEST_SKIP() << locked.reason().toStdString();
    const DesktopRegistration::Outcome outcome = registration().add();
    EXPECT_TRUE(outcome.failure.contains(registration().entryFile())) << outcome.failure.toStdString();
    EXPECT_EQ(filesInDataHome(), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(dataHome() + u"/icons/hicolor"_s));
}

// A failed register again takes back only what it added: the earlier registration stays whole.
TEST_F(DesktopRegistrationTest, AFailedAddAgainKeepsTheEarlierRegistration) {
    ASSERT_EQ(registration().add().failure.toStdString(), "");
    const QStringList once = filesInDataHome();
    const QByteArray entry = bytesOf(registration().entryFile());
    const QByteArray icon = bytesOf(dataHome() + u"/icons/hicolor/48x48/apps/kestrova.png"_s);
    // With 64 instead of 48 the second add has a new size folder to create and an old icon to
    // drop. Its failure must undo the first and must not have done the second.
    makeProgramFolder(u"Лаборатория 3 100%"_s, 64);
    const testing::UnwritablePath locked(dataHome() + u"/applications"_s);
    if (!locked.reason().isEmpty())
        GTEST_SKIP() << locked.reason().toStdString();

    const DesktopRegistration::Outcome outcome = registration().add();
    EXPECT_TRUE(outcome.failure.contains(registration().entryFile())) << outcome.failure.toStdString();
    EXPECT_EQ(filesInDataHome(), once);
    EXPECT_FALSE(QFileInfo::exists(dataHome() + u"/icons/hicolor/64x64"_s)) << "the new size's folder stayed";
    EXPECT_EQ(bytesOf(registration().entryFile()), entry);
    EXPECT_EQ(bytesOf(dataHome() + u"/icons/hicolor/48x48/apps/kestrova.png"_s), icon);
}

// What the program folder must hold for an entry: each fault is named, and nothing is written.
TEST_F(DesktopRegistrationTest, AProgramFolderThatCannotBeRegisteredIsNamedAndNothingIsWritten) {
    const struct {
        const char* fault;
        // Damages the folder it is given, then returns the path to register; the first row returns
        // a null string instead.
        std::function<QString(const QString& programFolder)> arrange; // the program file to register
        QString named;
    } cases[] = {
        {"no program file", [](const QString&) { return QString(); }, u"путь к программе не найден"_s},
        {"the vector icon missing",
         [](const QString& folder) {
             QFile::remove(folder + u"/kestrova.svg"_s);
             return folder + u"/kestrova"_s;
         },
         u"/kestrova.svg"_s},
        {"a bitmap icon that is no picture",
         [](const QString& folder) {
             QFile png(folder + u"/kestrova.png"_s);
             // WriteOnly empties the file first, so nothing of the real picture is left under the
             // text.
             if (png.open(QIODevice::WriteOnly))
                 png.write("not a picture");
             return folder + u"/kestrova"_s;
         },
         u"/kestrova.png не является рисунком"_s},
    };
    for (const auto& row : cases) {
        // Each row spoils the folder, so it is made whole again first; otherwise the vector icon
        // removed by one row would also be missing for the next.
        makeProgramFolder(u"Лаборатория 3 100%"_s, 48);
        const QString failure = DesktopRegistration(row.arrange(programFolder), dataHome()).add().failure;
        EXPECT_TRUE(failure.contains(row.named)) << row.fault << ": " << failure.toStdString();
        EXPECT_EQ(filesInDataHome(), QStringList{}) << row.fault;
    }
}

// Files in our places that this program did not write, links, and what lies behind a linked
// folder: none is written through, replaced or removed, and each is named.
struct InTheWayCase {
    // Names the wrong behaviour the row would catch, not the expected one.
    const char* fault;
    bool adding;
    // Whether a failure is expected. An add fails when one of the places it must write is taken. A
    // foreign icon of another size is no such place, and a remove only passes over what is not its
    // own, so those rows expect none.
    bool fails;
    // The file in the way under the data folder, and how it gets there: "link:" + a name in
    // the outside folder, "own:" + the bytes of the user's own file, "folder link:" + a name of a
    // folder outside with our icon in apps/.
    const char* place;
    const char* what;
};

// GoogleTest finds this by argument-dependent lookup. Otherwise it would print the raw bytes of
// the struct, which hold pointers.
void PrintTo(const InTheWayCase& row, std::ostream* out) {
    *out << row.fault;
}

// The fixture's bitmap is 48 pixels wide, so 48x48 is where add() writes, while 32x32 is only a
// place it might tidy. Behind "folder link:sizes" lies an exact copy of the program's bitmap: its
// content would pass as the program's own, and only the link tells it apart.
const InTheWayCase InTheWayCases[] = {
    {"add writes through a linked entry", true, true, "applications/kestrova.desktop", "link:theirs.desktop"},
    {"add overwrites the user's own entry", true, true, "applications/kestrova.desktop",
     "own:[Desktop Entry]\nName=Mine\n"},
    {"add overwrites the user's own icon", true, true, "icons/hicolor/48x48/apps/kestrova.png",
     "own:my picture"},
    {"add writes through a linked icon", true, true, "icons/hicolor/scalable/apps/kestrova.svg",
     "link:theirs.svg"},
    {"add writes into a linked size folder", true, true, "icons/hicolor/48x48", "folder link:sizes"},
    {"add writes through a linked applications folder", true, true, "applications", "folder link:menus"},
    {"add removes the user's icon of another size", true, false, "icons/hicolor/32x32/apps/kestrova.png",
     "own:my picture"},
    {"remove deletes the user's own entry", false, false, "applications/kestrova.desktop",
     "own:[Desktop Entry]\nName=Mine\n"},
    {"remove deletes the file a linked entry points at", false, false, "applications/kestrova.desktop",
     "link:theirs.desktop"},
    {"remove deletes the user's own icon", false, false, "icons/hicolor/32x32/apps/kestrova.png",
     "own:my picture"},
    {"remove deletes an icon reached through a linked folder", false, false, "icons/hicolor/64x64",
     "folder link:sizes"},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the fixture's.
class ThingsInTheWay : public DesktopRegistrationTest, public ::testing::WithParamInterface<InTheWayCase> {
protected:
    QString outside() const { return root.filePath(u"outside"_s); }
    // Every file under the outside folder with its bytes.
    QMap<QString, QByteArray> outsideFiles() const {
        // Keyed by path, so comparing two of these maps shows a file added, removed or changed.
        QMap<QString, QByteArray> files;
        QDirIterator it(outside(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files[file] = bytesOf(file);
        }
        return files;
    }
};

TEST_P(ThingsInTheWay, AreLeftAsTheyAreAndNamed) {
    const InTheWayCase& row = GetParam();
    // The user's files outside, one of them a copy of our icon.
    ASSERT_TRUE(QDir().mkpath(outside() + u"/sizes/apps"_s));
    ASSERT_TRUE(QDir().mkpath(outside() + u"/menus"_s));
    for (const char* name : {"theirs.desktop", "theirs.svg"}) {
        QFile file(outside() + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("their own file");
    }
    ASSERT_TRUE(QFile::copy(programFolder + u"/kestrova.png"_s, outside() + u"/sizes/apps/kestrova.png"_s));
    const QString place = dataHome() + u'/' + QLatin1String(row.place);
    // Only the parent is made, since the place itself must be free for the file or link: for
    // "icons/hicolor/48x48" that is icons/hicolor.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(place).path()));
    const QString what = QString::fromUtf8(row.what);
    if (what.startsWith(u"own:"_s)) {
        QFile file(place);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(what.mid(4).toUtf8());
    } else {
        // Everything after the first colon is the name, which serves both kinds of link:
        // "link:theirs.svg" gives "theirs.svg" and "folder link:sizes" gives "sizes".
        ASSERT_TRUE(QFile::link(outside() + u'/' + what.section(u':', 1), place));
    }
    const QMap<QString, QByteArray> outsideBefore = outsideFiles();
    const QByteArray placeBefore = bytesOf(place);
    const QStringList dataHomeBefore = filesInDataHome();

    // Nothing was registered beforehand, so a remove finds only the foreign thing and has nothing
    // of its own to take away.
    const DesktopRegistration::Outcome outcome = row.adding ? registration().add() : registration().remove();
    EXPECT_EQ(!outcome.failure.isEmpty(), row.fails) << outcome.failure.toStdString();
    EXPECT_EQ(outsideFiles(), outsideBefore);
    // Reads through a linked file to its target. A linked folder cannot be read as a file and
    // gives empty bytes both times; those rows rest on the outside files and on the link check.
    EXPECT_EQ(bytesOf(place), placeBefore);
    // Catches a link replaced by a plain file with the same bytes, which the comparison above
    // would let pass.
    EXPECT_EQ(QFileInfo(place).isSymLink(), !what.startsWith(u"own:"_s));
    // The place is named, as the failure or as left alone.
    const QString said = outcome.failure + outcome.leftAlone.join(u'\n');
    EXPECT_TRUE(said.contains(place)) << said.toStdString();
    if (row.fails) {
        // The row with the 32x32 icon is left out here: its add succeeds and rightly writes three
        // files.
        EXPECT_EQ(filesInDataHome(), dataHomeBefore) << "a refused add wrote something";
    }
    if (!row.adding) {
        EXPECT_FALSE(outcome.changed);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ThingsInTheWay, ::testing::ValuesIn(InTheWayCases),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

// What an add wrote, a remove takes away, also an icon of an earlier registration whose bytes
// differ from the program's now: the entry names its icons by content.
TEST_F(DesktopRegistrationTest, RemoveTakesTheIconsOfAnEarlierRegistration) {
    ASSERT_EQ(registration().add().failure.toStdString(), "");
    // Both the size and the bytes change, so the program folder no longer leads to the 48x48 icon
    // that was registered.
    makeProgramFolder(u"Лаборатория 3 100%"_s, 64);
    const DesktopRegistration::Outcome outcome = registration().remove();
    EXPECT_EQ(outcome.failure.toStdString(), "");
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(filesInDataHome(), QStringList{});
}

TEST_F(DesktopRegistrationTest, AMissingIconIsNamedAndNothingIsWritten) {
    ASSERT_TRUE(QFile::remove(programFolder + u"/kestrova.png"_s));
    const QString failure = registration().add().failure;
    EXPECT_TRUE(failure.contains(programFolder + u"/kestrova.png"_s)) << failure.toStdString();
    EXPECT_EQ(filesInDataHome(), QStringList{});
}

// A desktop entry holds UTF-8 only: a folder named in Windows-1251 bytes ("Изм", as a Windows
// archive unpacks) is refused by name instead of being written as a broken Exec line.
TEST_F(DesktopRegistrationTest, AFolderNameThatIsNotUtf8IsRefusedAndNothingIsWritten) {
    // The bytes C8 E7 EC are not valid UTF-8, so they are joined to the encoded root path and
    // decoded together. The folder is never created, so the name has to be refused before its
    // missing icons are reported.
    const QString folder = file_names::decode(QFile::encodeName(root.path()) + "/\xC8\xE7\xEC");
    const QString failure = DesktopRegistration(folder + u"/kestrova"_s, dataHome()).add().failure;
    // The message must still be readable: the three bytes appear as the letters they stand for in
    // Windows-1251.
    EXPECT_TRUE(failure.contains(u"UTF-8"_s) && failure.contains(u"Изм"_s)) << failure.toStdString();
    EXPECT_EQ(filesInDataHome(), QStringList{});
}

// desktop-file-validate rejects an entry with ESC in it; such a folder is refused as the one above.
TEST_F(DesktopRegistrationTest, AFolderNameWithAControlCharacterIsRefusedAndNothingIsWritten) {
    // The folder really exists with both icons, so only its name can cause the refusal.
    makeProgramFolder(u"Лаб\u001b[0m"_s, 48);
    const QString failure = registration().add().failure;
    // The message gives the character's code and shows a question mark in its place, so printing
    // it sends no escape sequence to a terminal.
    EXPECT_TRUE(failure.contains(u"U+001B"_s) && failure.contains(u"Лаб?"_s)) << failure.toStdString();
    EXPECT_EQ(filesInDataHome(), QStringList{});
}

TEST_F(DesktopRegistrationTest, AnUnwritableDataFolderIsReported) {
    const testing::UnwritablePath locked(dataHome());
    if (!locked.reason().isEmpty())
        GTEST_SKIP() << locked.reason().toStdString();
    // Only the presence of a failure is checked, not which path it names.
    EXPECT_FALSE(registration().add().failure.isEmpty());
}

struct DataHomeCase {
    const char* name;
    // No value means the variable is unset, which is a different case from one set to empty text.
    std::optional<QByteArray> xdgDataHome;
    QString expected; // "~" stands for the home folder; empty: no usable data folder
    std::optional<QByteArray> home = QByteArray("/home/lab");
};
// A trailing slash goes: "/srv/lab/data/" is expected as "/srv/lab/data". HOME counts only when
// XDG_DATA_HOME gives no absolute path, which is why the row with an absolute path still succeeds
// with HOME unset.
const DataHomeCase DataHomeCases[] = {
    {"unset: under the home folder", std::nullopt, u"~/.local/share"_s},
    {"empty: as unset", QByteArray(""), u"~/.local/share"_s},
    {"absolute: taken, cleaned", QByteArray("/srv/lab/data/"), u"/srv/lab/data"_s},
    {"relative: ignored", QByteArray("data"), u"~/.local/share"_s},
    {"absolute with HOME unset", QByteArray("/srv/lab/data"), u"/srv/lab/data"_s, std::nullopt},
    // Not "/.local/share", nor a folder under the working folder.
    {"unset with an empty HOME: none", std::nullopt, {}, QByteArray("")},
    {"unset with HOME unset: none", std::nullopt, {}, std::nullopt},
    {"relative with a relative HOME: none", QByteArray("data"), {}, QByteArray("lab")},
};

// Sets or removes a variable for as long as it lives.
class ScopedVariable {
public:
    // The old state is read in the initialiser list, before the body changes the variable. wasSet_
    // is needed beside saved_ because qgetenv gives an empty array both for an unset variable and
    // for an empty one.
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Runs however the test is left, so later tests in the same process see the earlier
    // environment.
    ~ScopedVariable() {
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly while the first object is still
    // in use.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // here do.
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};

class UserDataHome : public ::testing::TestWithParam<DataHomeCase> {};

TEST_P(UserDataHome, FollowsTheXdgBaseDirectoryRules) {
    // Both variables are set or removed for every row, so the result does not depend on the
    // account that runs the tests.
    const ScopedVariable xdgDataHome("XDG_DATA_HOME", GetParam().xdgDataHome);
    const ScopedVariable home("HOME", GetParam().home);
    QString expected = GetParam().expected;
    // "~/.local/share" becomes "/home/lab/.local/share"; an empty expectation stays empty.
    expected.replace(u"~"_s, u"/home/lab"_s);
    EXPECT_EQ(DesktopRegistration::userDataHome(), expected) << GetParam().name;
}

// Without a usable data folder nothing is written anywhere.
TEST_F(DesktopRegistrationTest, NoDataFolderIsAFailure) {
    // The folder is passed straight to the constructor, past userDataHome(), so add() and remove()
    // must themselves refuse both an empty and a relative one. The loop variable hides the
    // fixture's dataHome() here.
    for (const QString& dataHome : {QString(), u"data"_s}) {
        const DesktopRegistration nowhere(programFile(), dataHome);
        EXPECT_TRUE(nowhere.add().failure.contains(u"HOME"_s));
        EXPECT_TRUE(nowhere.remove().failure.contains(u"HOME"_s));
    }
}

// The names come from the words alone: "unset: under the home folder" gives
// "UnsetUnderTheHomeFolder".
INSTANTIATE_TEST_SUITE_P(Variables, UserDataHome, ::testing::ValuesIn(DataHomeCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

} // namespace
} // namespace kestrova
