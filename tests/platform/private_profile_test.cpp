/*
 * Checks reading and writing of INI settings through PrivateProfileFile on real files, comparing
 * the stored bytes exactly as well as the values read back. The fixture gives each test a
 * temporary folder of its own, and tables of rows drive the parameterized suites: a row's file or
 * link is put in place first, then the profile is called, then the result is compared. The refusal
 * tests also require the old bytes and the folder's list of names to be unchanged, so a leftover
 * temporary fails them. The last part covers a full disk, file mode and owner, the umask, and
 * links.
 */
#include "platform/private_profile_file.h"
#include "support/printing.h"
#include "support/small_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {
namespace {

using namespace std::string_view_literals;
using namespace Qt::StringLiterals;
using testing::PrintTo;

// Takes the length from the view, so bytes after a NUL are kept. A literal that contains a NUL
// needs the sv suffix: without it the view would already have ended at the first NUL.
QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Counts the terminator as well, so a value read with it has at most 254 characters.
constexpr int ValueBuffer = 255;

class PrivateProfileTest : public ::testing::Test {
protected:
    // Only builds the name; nothing has to exist there, which the tests of missing files and
    // folders rely on.
    QString path(const QString& name = QStringLiteral("Settings.ini")) const {
        return directory.filePath(name);
    }

    // Opens without the text flag, so line ends reach the disk as given, and replaces earlier
    // content. The ASSERT macros leave only this helper: after a failure the calling test is
    // marked failed but goes on.
    void store(const QByteArray& bytes, const QString& name = QStringLiteral("Settings.ini")) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives the same empty result as an empty file, so only a
    // comparison with non-empty bytes proves that the file is there.
    QByteArray stored(const QString& name = QStringLiteral("Settings.ini")) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The default is a text that no row stores as a value, which lets a test tell a missing entry
    // from one with an empty value.
    QString read(const QString& section, const QString& key,
                 const QString& defaultValue = QStringLiteral("<d>"), int bufferSize = ValueBuffer) const {
        return profile.getString(section, key, defaultValue, path(), bufferSize);
    }

    // Deletes the folder and its contents when the fixture goes, so its permissions must be back
    // to normal by then.
    QTemporaryDir directory;
    PrivateProfileFile profile;
};

TEST_F(PrivateProfileTest, FirstWritesCreateTheFileWithCrLfAndTheKeysInTheirOrder) {
    const QStringList keys = {"Text_amount", "Text_comma", "Text_frequency", "Form_Left", "Form_Top"};
    const QStringList values = {"60", "9", "1", "-1200", "3570,5"};
    // The first write has to create both the file and the section header; the other four append to
    // that section, so the order of the calls becomes the order of the lines.
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(profile.writeString("Program_Settings", keys[i], values[i], path()));

    EXPECT_EQ(stored(), bytesOf("[Program_Settings]\r\nText_amount=60\r\nText_comma=9\r\nText_frequency=1\r\n"
                                "Form_Left=-1200\r\nForm_Top=3570,5\r\n"));
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_EQ(read("Program_Settings", keys[i]), values[i]) << keys[i].toStdString();
}

// Each letter takes one byte, so the four letters of the key are stored as the four bytes CA EB FE
// F7, where UTF-8 would need eight. The lookup in other letter case needs folding beyond ASCII,
// since none of these letters is an ASCII one.
TEST_F(PrivateProfileTest, CyrillicTextIsStoredInWindows1251) {
    ASSERT_TRUE(profile.writeString(u"Раздел"_s, u"Ключ"_s, u"Привет, мир"_s, path()));

    EXPECT_EQ(stored(), bytesOf("[\xD0\xE0\xE7\xE4\xE5\xEB]\r\n\xCA\xEB\xFE\xF7=\xCF\xF0\xE8\xE2\xE5\xF2, "
                                "\xEC\xE8\xF0\r\n"));
    // Letter case of Cyrillic names does not matter either.
    EXPECT_EQ(read(u"РАЗДЕЛ"_s, u"ключ"_s), u"Привет, мир"_s);
}

struct ReadCase {
    const char* name;
    // A view rather than a C string, because one row has a NUL inside its value.
    std::string_view file;
    const char* section;
    const char* key;
    // UTF-8 text. The fixture's default here means that the lookup must find nothing.
    const char* expected;
};

// Test listings name a row, not its bytes.

class PrivateProfileReadTest : public PrivateProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PrivateProfileReadTest, FindsTheValueThePlatformWould) {
    store(bytesOf(GetParam().file));
    EXPECT_EQ(read(GetParam().section, GetParam().key), QString::fromUtf8(GetParam().expected));
}

// Some rows fix an order of steps. Blanks are trimmed before quotes are removed, so a quoted value
// keeps the blanks inside its quotes. FirstDuplicateSectionWins looks for k, which stands only
// under the second [s]: the search ends with the first section and gives the default. In
// ByteOrderMarkOnlyAtTheStart the mark makes the third line something other than a header, so k
// stays in section T and is not found in S.
const ReadCase readCases[] = {
    // Matching of names
    {"SectionAndKeyIgnoreLetterCase", "[program_SETTINGS]\r\ntext_AMOUNT=5\r\n", "Program_Settings",
     "Text_amount", "5"},
    {"BlanksAroundNamesIgnored", "  [ S ]  \r\n\t k \t= v\r\n", "S", "k", "v"},
    {"CallerBlanksIgnored", "[S]\r\nk=v\r\n", " S ", " k ", "v"},
    {"SectionEndsAtNextHeader", "[S]\r\n[T]\r\nk=v\r\n", "S", "k", "<d>"},
    {"EntryBeforeFirstHeaderBelongsToNoSection", "k=v\r\n[S]\r\n", "S", "k", "<d>"},
    {"MissingSectionGivesDefault", "[T]\r\nk=v\r\n", "S", "k", "<d>"},
    {"MissingKeyGivesDefault", "[S]\r\nj=v\r\n", "S", "k", "<d>"},
    {"CommentIsNoEntry", "[S]\r\n;k=v\r\n", "S", "k", "<d>"},
    {"LineWithoutEqualsIsNoEntry", "[S]\r\nk\r\n", "S", "k", "<d>"},
    {"FirstDuplicateKeyWins", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "1"},
    {"FirstDuplicateSectionWins", "[S]\r\nj=1\r\n[s]\r\nk=2\r\n", "S", "k", "<d>"},
    // Values
    {"BlanksAroundValueTrimmed", "[S]\r\nk=  a b \t\r\n", "S", "k", "a b"},
    {"EmptyValueIsNotTheDefault", "[S]\r\nk=\r\n", "S", "k", ""},
    {"ValueKeepsFurtherEquals", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
    {"DoubleQuotesRemoved", "[S]\r\nk=\" a \"\r\n", "S", "k", " a "},
    {"SingleQuotesRemoved", "[S]\r\nk='a'\r\n", "S", "k", "a"},
    {"UnmatchedQuoteKept", "[S]\r\nk=\"a'\r\n", "S", "k", "\"a'"},
    {"ValueEndsAtNul", "[S]\r\nk=ab\0cd\r\n"sv, "S", "k", "ab"},
    // Line ends
    {"LfLineEnds", "[S]\nk=v\n", "S", "k", "v"},
    {"LoneCrLineEnds", "[S]\rk=v\r", "S", "k", "v"},
    {"NoFinalLineEnd", "[S]\r\nk=v", "S", "k", "v"},
    // A UTF-8 byte-order mark before the first header
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "v"},
    {"ByteOrderMarkOnlyAtTheStart", "[T]\r\n\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "<d>"},
};

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PrivateProfileReadTest, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateProfileTest, ResultFitsTheBufferWithItsTerminator) {
    store("[S]\r\nk=" + QByteArray(300, 'x') + "\r\n");

    // The stored value has 300 characters; a buffer of 255 leaves 254 after the terminator. In the
    // same way a buffer of 4 gives three characters, and the default is cut by the same rule.
    EXPECT_EQ(read("S", "k"), QString(254, u'x'));
    EXPECT_EQ(read("S", "k", "", 4), "xxx");
    EXPECT_EQ(read("S", "missing", "default", 4), "def");
    // A size of 1 has room for the terminator alone, and 0 has room for nothing; both must give an
    // empty string rather than a length of zero or minus one going astray.
    EXPECT_EQ(read("S", "k", "", 1), "");
    EXPECT_EQ(read("S", "k", "", 0), "");
}

TEST_F(PrivateProfileTest, DefaultComesBackWithoutTrailingBlanks) {
    // No file has been stored here. The leading blank stays, while the two blanks and the tab at
    // the end go.
    EXPECT_EQ(read("S", "k", " no file  \t"), " no file");
    // An empty file name, and below it a folder in place of the file, count as having no entry and
    // give the default.
    EXPECT_EQ(profile.getString("S", "k", "d", QString(), ValueBuffer), "d");
    EXPECT_EQ(profile.getString("S", "k", "d", directory.path(), ValueBuffer), "d");
}

// The whole file before and after one write. Both are views because the binary row has NUL bytes
// in them.
struct WriteCase {
    const char* name;
    std::string_view before;
    const char* section;
    const char* key;
    const char* value;
    std::string_view after;
};

class PrivateProfileWriteTest : public PrivateProfileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(PrivateProfileWriteTest, ChangesOnlyTheEntry) {
    store(bytesOf(GetParam().before));

    ASSERT_TRUE(profile.writeString(GetParam().section, GetParam().key, GetParam().value, path()));

    EXPECT_EQ(stored(), bytesOf(GetParam().after));
    // Reading back shows that a lookup finds the very entry that was written, which matters when
    // keys or sections are duplicated.
    EXPECT_EQ(read(GetParam().section, GetParam().key), GetParam().value);
}

// A replaced line is written anew: blanks around its name and value go, but the file's spelling of
// the name and that line's own line end stay. A file that ends without a line end still does so
// afterwards: with k=1 last, adding j=2 first ends the old line with CR LF and then leaves the new
// one open. New lines follow the line ends already in the file, and CR LF is used when there are
// none, as for an empty file or a lone [S].
const WriteCase writeCases[] = {
    // Replacing in place
    {"ReplacesInPlaceKeepingCommentsAndOtherSections",
     "; head\r\n[A]\r\nk=1\r\nunknown line\r\n[S]\r\n  k = old \r\nz=2\r\n; tail\r\n", "S", "k", "new",
     "; head\r\n[A]\r\nk=1\r\nunknown line\r\n[S]\r\nk=new\r\nz=2\r\n; tail\r\n"},
    {"KeepsTheFileSpellingOfNames", "[program_settings]\r\nTEXT_AMOUNT=1\r\n", "Program_Settings",
     "Text_amount", "5", "[program_settings]\r\nTEXT_AMOUNT=5\r\n"},
    {"ReplacesTheFirstDuplicateKey", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "9", "[S]\r\nk=9\r\nk=2\r\n"},
    {"KeepsTheLineEndOfTheReplacedLine", "[S]\r\nk=1\nz=2\r\n", "S", "k", "9", "[S]\r\nk=9\nz=2\r\n"},
    // Appending to a section
    {"AppendsAfterLastEntryBeforeTrailingBlankLines",
     "[S]\r\na=1\r\n; note\r\nb=2\r\n\r\n; about B\r\n[B]\r\nb=2\r\n", "S", "k", "v",
     "[S]\r\na=1\r\n; note\r\nb=2\r\nk=v\r\n\r\n; about B\r\n[B]\r\nb=2\r\n"},
    {"AppendsRightAfterHeaderOfEmptySection", "[S]\r\n\r\n[B]\r\n", "S", "k", "v",
     "[S]\r\nk=v\r\n\r\n[B]\r\n"},
    {"AppendsToTheFirstDuplicateSection", "[S]\r\na=1\r\n[S]\r\nb=2\r\n", "S", "k", "v",
     "[S]\r\na=1\r\nk=v\r\n[S]\r\nb=2\r\n"},
    {"EntryBeforeFirstHeaderIsNotReplaced", "k=1\r\n[S]\r\n", "S", "k", "v", "k=1\r\n[S]\r\nk=v\r\n"},
    // Adding a section
    {"AddsMissingSectionAtTheEnd", "[A]\r\na=1\r\n", "S", "k", "v", "[A]\r\na=1\r\n[S]\r\nk=v\r\n"},
    {"EmptyFileGetsCrLf", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
    // Line ends of the file
    {"LfFileStaysLfForNewKey", "[S]\na=1\n", "S", "k", "v", "[S]\na=1\nk=v\n"},
    {"LfFileStaysLfForNewSection", "[A]\na=1\n", "S", "k", "v", "[A]\na=1\n[S]\nk=v\n"},
    {"NoFinalLineEndOnReplace", "[S]\r\nk=1", "S", "k", "2", "[S]\r\nk=2"},
    {"NoFinalLineEndOnNewKey", "[S]\r\nk=1", "S", "j", "2", "[S]\r\nk=1\r\nj=2"},
    {"NoFinalLineEndOnNewKeyAfterHeader", "[S]", "S", "j", "2", "[S]\r\nj=2"},
    {"NoFinalLineEndOnNewSection", "[A]\na=1", "S", "k", "v", "[A]\na=1\n[S]\nk=v"},
    // A UTF-8 byte-order mark stays, and the section after it is the one written
    {"ByteOrderMarkKeptOnReplace", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", "2", "\xEF\xBB\xBF[S]\r\nk=2\r\n"},
    {"ByteOrderMarkKeptOnNewKey", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "j", "2",
     "\xEF\xBB\xBF[S]\r\nk=1\r\nj=2\r\n"},
    {"ByteOrderMarkAloneGetsTheSection", "\xEF\xBB\xBF", "S", "k", "v", "\xEF\xBB\xBF[S]\r\nk=v\r\n"},
    // Bytes the program does not understand
    {"BinaryBytesElsewhereKept", "\0\xFF\x01garbage\r\n[S]\r\nk=1\r\n\xFE\0\xFD"sv, "S", "k", "22",
     "\0\xFF\x01garbage\r\n[S]\r\nk=22\r\n\xFE\0\xFD"sv},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrivateProfileWriteTest, ::testing::ValuesIn(writeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Restores a file's or folder's permissions when a test has taken them away.
class PermissionsGuard {
public:
    // Must be made before the permissions are changed, since it records those in force at that
    // moment. It reads them through path_, because the parameter has been moved from by then.
    explicit PermissionsGuard(QString path) : path_(std::move(path)), saved_(QFile::permissions(path_)) {}
    ~PermissionsGuard() { QFile::setPermissions(path_, saved_); }

private:
    // Has to stay declared before saved_, whose initializer uses it; members are initialized in
    // order of declaration.
    QString path_;
    QFileDevice::Permissions saved_;
};

constexpr auto ReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// The execute bits stay so that files inside can still be reached and read for the checks; only
// adding, renaming and removing names is barred.
constexpr auto ReadOnlyFolder =
    ReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

TEST_F(PrivateProfileTest, ReadOnlyFileIsRefusedAndUntouched) {
    const QByteArray before = "[S]\r\nk=1\r\n";
    store(before);
    PermissionsGuard guard(path());
    ASSERT_TRUE(QFile::setPermissions(path(), ReadOnly));

    // One call would replace an existing entry and the other would add a new one; neither may get
    // past the file's missing write permission.
    EXPECT_FALSE(profile.writeString("S", "k", "2", path()));
    EXPECT_FALSE(profile.writeString("S", "new", "2", path()));

    EXPECT_EQ(stored(), before);
    EXPECT_EQ(read("S", "k"), "1");
}

TEST_F(PrivateProfileTest, ReadOnlyFolderIsRefused) {
    const QByteArray before = "[S]\r\nk=1\r\n";
    store(before, "Old.ini");
    // Being local, the guard restores the folder before the fixture deletes it; a folder without
    // write permission could not be emptied.
    PermissionsGuard guard(directory.path());
    ASSERT_TRUE(QFile::setPermissions(directory.path(), ReadOnlyFolder));

    // Old.ini itself is still writable, so it is the folder's permission that makes this write
    // fail.
    EXPECT_FALSE(profile.writeString("S", "k", "2", path("Old.ini")));
    EXPECT_FALSE(profile.writeString("S", "k", "2", path("New.ini")));

    EXPECT_EQ(stored("Old.ini"), before);
    // Hidden files are listed too, so a leftover temporary whose name starts with a dot would
    // show.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Old.ini"});
}

TEST_F(PrivateProfileTest, WritesThatCannotBeMadeAreRefused) {
    const QByteArray before = "[S]\r\nk=1\r\n";
    store(before);
    ASSERT_TRUE(QDir(directory.path()).mkdir("Folder"));

    EXPECT_FALSE(profile.writeString("S", "k", "2", QString())) << "no file name";
    EXPECT_FALSE(profile.writeString("S", "k", "2", path("Missing/Settings.ini"))) << "missing folder";
    EXPECT_FALSE(profile.writeString("S", "k", "2", path("Folder"))) << "a folder in place of the file";
    // A value with a line break would add lines of its own, here a second copy of the section.
    EXPECT_FALSE(profile.writeString("S", "k", "2\r\n[S]\r\nk=3", path())) << "line break in value";
    EXPECT_FALSE(profile.writeString("S", "k\n", "2", path())) << "line break in key";
    EXPECT_FALSE(profile.writeString("S\r", "k", "2", path())) << "line break in section";

    // One comparison covers all the refused calls above, as none of them may have changed the
    // file.
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(QFileInfo::exists(path("Missing")));
}

TEST_F(PrivateProfileTest, ArbitraryBytesAreReadAndKeptWhole) {
    // The fixed seed repeats the same bytes on every run, so a failure can be reproduced.
    std::mt19937 random(1713);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray garbage(256 * 1024, '\0');
    for (char& c : garbage)
        c = static_cast<char>(byte(random));
    store(garbage);

    EXPECT_EQ(read("Program_Settings", "Text_amount"), "<d>");
    ASSERT_TRUE(profile.writeString("Program_Settings", "Text_amount", "60", path()));

    const QByteArray after = stored();
    // Only the beginning is compared: the new section follows the garbage, and the line ends it
    // gets depend on those in the random bytes.
    EXPECT_TRUE(after.startsWith(garbage));
    EXPECT_EQ(read("Program_Settings", "Text_amount"), "60");
}

TEST_F(PrivateProfileTest, LongLinesAreReadAndKeptWhole) {
    // Filled with the character that opens a header, so a long line starts like a header but is
    // never closed like one.
    const QByteArray megabyte(1024 * 1024, '[');
    // The last line starts with a bracket, contains an equals sign and has no line end. The
    // expected result puts other=1 before it, so it does not count as the last entry of S, and it
    // stays without a line end.
    const QByteArray before = "[S]\r\nk=" + megabyte + "\r\n" + megabyte + "=" + megabyte;
    store(before);

    EXPECT_EQ(read("S", "k"), QString(254, u'['));
    EXPECT_EQ(read("S", "other"), "<d>");
    ASSERT_TRUE(profile.writeString("S", "other", "1", path()));

    EXPECT_EQ(stored(), "[S]\r\nk=" + megabyte + "\r\nother=1\r\n" + megabyte + "=" + megabyte);
}

// The second section is there to show that a write to the first leaves its neighbour alone.
const QByteArray fiveKeys = "[Program_Settings]\r\nText_amount=5\r\nText_comma=3\r\nText_frequency=7\r\n"
                            "Form_Left=3000\r\nForm_Top=1500\r\n[keep]\r\nimportant=yes\r\n";

// Hidden and system entries are included so that temporaries, and links whose target is missing,
// are listed as well.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A full disk makes the write fail at the write, the flush or the sync; whichever it is, the old
// file stays whole and the temporary goes.
TEST(PrivateProfileOnAFullDisk, KeepsTheOldFileByteForByteAndLeavesNoTemporary) {
    testing::SmallFileSystem disk;
    // A reason means that the small file system could not be had, so the test is skipped rather
    // than failed.
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.path() + QStringLiteral("/Settings.ini");
    {
        // The inner block closes the file, and so flushes it, before the disk is filled; otherwise
        // the old content itself might not fit.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(fiveKeys), fiveKeys.size());
    }
    ASSERT_TRUE(disk.fill());
    PrivateProfileFile profile;

    // Five failures in a row also show that one failed write does not spoil the file for the next.
    for (const char* key : {"Text_amount", "Text_comma", "Text_frequency", "Form_Left", "Form_Top"})
        EXPECT_FALSE(profile.writeString("Program_Settings", key, "60", path)) << key;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fiveKeys);
    file.close();
    EXPECT_EQ(disk.entries(), QStringList{"Settings.ini"});

    ASSERT_TRUE(disk.freeAgain());
    // The same profile object has to succeed once there is room, so the failures must not have
    // left it in a state that blocks later writes.
    EXPECT_TRUE(profile.writeString("Program_Settings", "Text_amount", "60", path));
    EXPECT_EQ(profile.getString("Program_Settings", "Text_amount", "", path, ValueBuffer), "60");
    EXPECT_EQ(profile.getString("keep", "important", "", path, ValueBuffer), "yes");
    EXPECT_EQ(disk.entries(), QStringList{"Settings.ini"});
}

struct KeptFileCase {
    const char* name;
    // May include the set-ID bits, not only the read, write and execute ones.
    mode_t mode;
    // Another owner and group, which only root can give a file; -1 keeps the process's own.
    int owner;
    int group;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const KeptFileCase& row, std::ostream* out) {
    *out << row.name;
}

class PrivateProfileKeepsTheFile : public PrivateProfileTest,
                                   public ::testing::WithParamInterface<KeptFileCase> {};

// The replacement is the same file to everyone who used it: same mode, same owner and group.
TEST_P(PrivateProfileKeepsTheFile, ModeOwnerAndGroup) {
    const KeptFileCase& row = GetParam();
    // Either value counts: the set-group-ID row changes the group alone and still needs root.
    const bool otherOwner = row.owner >= 0 || row.group >= 0;
    // Without root a file of another owner cannot be made, nor one without read permission read.
    if (::geteuid() != 0 && (otherOwner || (row.mode & S_IRUSR) == 0))
        GTEST_SKIP() << "needs root";
    store(fiveKeys);
    const QByteArray name = QFile::encodeName(path());
    if (otherOwner) {
        // A value of -1 turns into the ID that tells chown to leave that owner or group as it is.
        ASSERT_EQ(::chown(name.constData(), static_cast<uid_t>(row.owner), static_cast<gid_t>(row.group)), 0);
    }
    // Comes after chown, which may clear the set-ID bits.
    ASSERT_EQ(::chmod(name.constData(), row.mode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);

    ASSERT_TRUE(profile.writeString("Program_Settings", "Text_amount", "60", path()));

    struct stat after {};
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    // Another inode shows that a new file took the old one's place instead of the old one being
    // overwritten, so mode, owner and group had to be carried over.
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced as a whole";
    // The mask drops the file type and keeps the permission, set-ID and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    // Checks the setup: if the system had silently dropped a bit in chmod, the comparison above
    // would pass without testing it.
    EXPECT_EQ(before.st_mode & 07777, row.mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(read("Program_Settings", "Text_amount"), "60");
    EXPECT_EQ(namesIn(directory.path()), QStringList{"Settings.ini"});
}

// The owner and group numbers need no accounts behind them, as chown takes any ID. In the 0604 row
// members of the group are denied what others may do, so a wrong group on the new file would
// change who can read it.
const KeptFileCase keptFileCases[] = {
    {"ReadableByTheGroupOnly", 0640, -1, -1},
    {"OfAnotherUserAndGroup", 0640, 4242, 4343},
    {"WriteOnly", 0200, -1, -1},
    {"ReadableByOthersButNotTheGroup", 0604, -1, -1},
    {"SetGroupIdOfAnotherGroup", 02664, -1, 4343},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrivateProfileKeepsTheFile, ::testing::ValuesIn(keptFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateProfileTest, ANewFileTakesTheModeTheUmaskLeaves) {
    // A new file usually asks for 0666; a umask of 027 takes away group write and all rights of
    // others, leaving 0640. A temporary made with 0600 and moved into place unchanged would fail
    // here.
    const mode_t saved = ::umask(027);
    // The result is kept and asserted later, because a failed ASSERT returns at once and would
    // leave the changed umask to the whole process.
    const bool written = profile.writeString("S", "k", "v", path());
    ::umask(saved);
    ASSERT_TRUE(written);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

struct LinkCase {
    const char* name;
    // Puts something in the settings file's place; `elsewhere` is a folder outside it.
    std::function<void(const QString& settings, const QString& elsewhere)> make;
};

void PrintTo(const LinkCase& row, std::ostream* out) {
    *out << row.name;
}

class PrivateProfileLinks : public PrivateProfileTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    // A second folder for the far end of a link, so that anything written through the link shows
    // up outside the settings folder.
    QTemporaryDir elsewhere;
};

// Unlike the fixture's stored(), this tells a missing file from an empty one.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Nothing is written through a link, nor is a file replaced that other names share.
TEST_P(PrivateProfileLinks, AreRefusedAndLeftAsTheyWere) {
    GetParam().make(path(), elsewhere.path());
    const QStringList namesBefore = namesIn(directory.path());
    const QStringList elsewhereBefore = namesIn(elsewhere.path());
    // For the dangling link this is the missing marker, so the later comparison also shows that
    // the target was not created.
    const QByteArray target = contentsOf(elsewhere.filePath("target"));
    // Empty when the settings file is no symbolic link, as in the hard link row; it must then be
    // empty afterwards too.
    const QString link = QFile::symLinkTarget(path());

    EXPECT_FALSE(profile.writeString("Program_Settings", "Text_amount", "60", path()));
    EXPECT_FALSE(profile.writeString("Program_Settings", "New_key", "1", path()));

    EXPECT_EQ(namesIn(directory.path()), namesBefore);
    EXPECT_EQ(namesIn(elsewhere.path()), elsewhereBefore);
    EXPECT_EQ(contentsOf(elsewhere.filePath("target")), target);
    EXPECT_EQ(QFile::symLinkTarget(path()), link);
}

const LinkCase linkCases[] = {
    {"SymbolicLinkToAFileElsewhere",
     [](const QString& settings, const QString& elsewhere) {
         QFile target(elsewhere + "/target");
         ASSERT_TRUE(target.open(QIODevice::WriteOnly));
         target.write("hostname\n");
         target.close();
         ASSERT_TRUE(QFile::link(target.fileName(), settings));
     }},
    {"DanglingSymbolicLink",
     [](const QString& settings, const QString& elsewhere) {
         // The target is never made, so a write that followed the link would create it.
         ASSERT_TRUE(QFile::link(elsewhere + "/target", settings));
     }},
    {"SymbolicLinkToAFolder",
     [](const QString& settings, const QString& elsewhere) {
         ASSERT_TRUE(QFile::link(elsewhere, settings));
     }},
    {"SecondHardLink",
     [](const QString& settings, const QString& elsewhere) {
         QFile file(settings);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(fiveKeys);
         file.close();
         // A hard link cannot cross file systems. Both folders are made in the system's temporary
         // folder, which keeps them on the same one.
         ASSERT_EQ(::link(QFile::encodeName(settings).constData(),
                          QFile::encodeName(elsewhere + "/target").constData()),
                   0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrivateProfileLinks, ::testing::ValuesIn(linkCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
