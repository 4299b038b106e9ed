/*
 * Checks the desktop entry from several independent sides. Paths are quoted and split back,
 * launched through GLib and passed to desktop-file-validate; escapes are compared with forms
 * written by hand; and paths that an entry cannot hold must be refused. The splitter used for the
 * round trip has its own table, so an error in it is not mistaken for one in the quoting. The
 * launch and validation tests fail, rather than skip, when their tool is not installed.
 */
#include "app/desktop_entry.h"
#include "exec_line.h"
#include "support/printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace Qt::StringLiterals;
using testing::PrintTo;
using testing::splitExecValue;

// Folder names a lab PC may have, each with characters that a launcher reads specially.
struct AwkwardPath {
    const char* name;
    // Absolute, because the launch test appends it to a temporary folder's path.
    QString program;
};
// Backslashes are doubled for C++: "escapes in a row" is a folder named by three backslashes, a
// dollar sign, a backslash and a double quote.
const AwkwardPath AwkwardPrograms[] = {
    {"plain", u"/opt/kestrova/kestrova"_s},
    {"space and Cyrillic letters", u"/home/lab/Лаборатория 3/kestrova-1.0/kestrova"_s},
    {"percent sign", u"/home/lab/100% ready/kestrova"_s},
    {"field codes", u"/home/lab/%f %u %%/kestrova"_s},
    {"double quotes", u"/home/lab/\"quoted\"/kestrova"_s},
    {"dollar signs", u"/home/lab/$HOME and ${PATH}/kestrova"_s},
    {"backticks", u"/home/lab/`date`/kestrova"_s},
    {"backslashes", u"/home/lab/back\\slash\\/kestrova"_s},
    {"escapes in a row", u"/home/lab/\\\\\\$\\\"/kestrova"_s},
    {"shell characters", u"/home/lab/it's ~ # ; & | < > ( ) * ?/kestrova"_s},
    {"tab newline return", u"/home/lab/tab\there/new\nline/return\r/kestrova"_s},
    {"leading and trailing spaces", u"/home/lab/ leading and trailing /kestrova"_s},
    {"entry syntax", u"/home/lab/= [Desktop Entry]/kestrova"_s},
    // env took a word holding '=' for a variable and never started the program.
    {"equals sign and percent sign", u"/home/lab/eq=ual%/kestrova"_s},
    {"equals signs", u"/home/lab/a=b c=d/kestrova"_s},
    {"leading dashes", u"/home/lab/-rf --help/kestrova"_s},
    {"line and paragraph separators", u"/home/lab/a\u2028b\u2029c\u0085/kestrova"_s},
};

class AwkwardProgram : public ::testing::TestWithParam<AwkwardPath> {};

TEST_P(AwkwardProgram, SplitsBackToThePathItQuoted) {
    const QString program = GetParam().program;
    // The result must be a list of exactly one argument, so a space that escaped the quotes would
    // fail here as a second one.
    EXPECT_EQ(splitExecValue(desktopExecArgument(program)), QStringList{program})
        << desktopExecArgument(program).toStdString();
}

// GLib's check of the program named in Exec reads "%%" literally; the shell is named instead.
TEST_P(AwkwardProgram, ExecStartsThePathThroughTheShellOnlyWhenItHoldsAPercentSign) {
    const QString program = GetParam().program;
    // After sh -c and its command, the next word becomes $0. The path therefore reaches the shell
    // as a value and is not parsed as shell text, the quotes around $0 keep its spaces, and exec
    // replaces the shell with the program.
    const QStringList expected = program.contains(u'%')
                                     ? QStringList{u"/bin/sh"_s, u"-c"_s, u"exec \"$0\""_s, program}
                                     : QStringList{program};
    EXPECT_EQ(splitExecValue(desktopExecValue(program)), expected);
}

// The entry launched as a GNOME or Xfce menu launches it, through GLib: the process that runs is
// the program at that path, with its path as its only argument.
TEST_P(AwkwardProgram, StartsExactlyThisProgramThroughGLib) {
    const QString gio = QStandardPaths::findExecutable(u"gio"_s);
    ASSERT_FALSE(gio.isEmpty()) << "gio is missing (Debian: libglib2.0-bin)";
    QTemporaryDir root;
    const QString program = root.path() + GetParam().program;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
    // A copy of the probe is placed at the awkward path, so the test really starts a file of that
    // name.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROVA_LAUNCH_PROBE), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
    QFile entry(root.filePath(u"kestrova.desktop"_s));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(desktopEntryText(program).toUtf8());
    // Closed before the launch, so that gio, a separate process, finds the whole text on disk.
    entry.close();

    const QString record = root.filePath(u"record"_s);
    QProcess launch;
    // setProcessEnvironment replaces the whole environment, so the current one is copied and the
    // record's path added. The started program inherits it through gio.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"KESTROVA_LAUNCH_RECORD"_s, record);
    launch.setProcessEnvironment(environment);
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.start(gio, {u"launch"_s, entry.fileName()});
    ASSERT_TRUE(launch.waitForFinished(10000));
    ASSERT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString();
    // gio does not wait for the program it launches, so its exit code 0 does not yet mean that the
    // record exists. This polls for up to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 10000)) << "nothing started";

    QFile started(record);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    QByteArrayList words = started.readAll().split('\0');
    // Each word ends with a zero byte, so splitting leaves an empty piece after the last one.
    words.removeLast();
    // The path as the bytes the file system uses, to match the bytes in the record.
    const QByteArray path = QFile::encodeName(program);
    // Exactly two words, also for a path with a percent sign, where the shell must have left no
    // trace of itself.
    EXPECT_EQ(words, (QByteArrayList{path, path}));
}

TEST_P(AwkwardProgram, EntryPassesDesktopFileValidate) {
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing (Debian: desktop-file-utils)";
    QTemporaryDir folder;
    QFile entry(folder.filePath(u"kestrova.desktop"_s));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Nothing is started here, so the path need not exist.
    entry.write(desktopEntryText(GetParam().program).toUtf8());
    entry.close();
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entry.fileName()});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0);
    // Hints and warnings come with status 0: none is wanted either.
    EXPECT_EQ(validate.readAll().toStdString(), "");
}

// caseName turns the plain words into a valid test name, "percent sign" into PercentSign; two rows
// must not end up with the same one.
INSTANTIATE_TEST_SUITE_P(Paths, AwkwardProgram, ::testing::ValuesIn(AwkwardPrograms),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// Characters that no string value holds, escaped or not, are refused by name; the others are
// escaped or written as they are.
struct ControlCase {
    const char* name;
    QString program;
    QString refusal; // the character's code in the refusal; empty: no refusal
};
// In each refused row the character comes directly after "/home/lab/a", which the check for "a?"
// below relies on. Tab, newline and return are accepted because the format has escapes for them,
// and C1 controls because they are written as ordinary UTF-8.
const ControlCase ControlCases[] = {
    {"escape", u"/home/lab/a\u001b[31mred/kestrova"_s, u"U+001B"_s},
    {"start of heading", u"/home/lab/a\u0001b/kestrova"_s, u"U+0001"_s},
    {"delete", u"/home/lab/a\u007fb/kestrova"_s, u"U+007F"_s},
    {"vertical tab", u"/home/lab/a\u000bb/kestrova"_s, u"U+000B"_s},
    {"tab, newline and return are escaped", u"/home/lab/a\tb\nc\rd/kestrova"_s, {}},
    {"C1 controls are valid UTF-8 text", u"/home/lab/a\u0085b\u009fc/kestrova"_s, {}},
};

class ControlCharacters : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlCharacters, AreRefusedByNameWhereTheEntryCannotHoldThem) {
    const QString refusal = desktopEntryRefusal(GetParam().program);
    // An accepted path has no message to look into, so the checks below apply to refusals only.
    if (GetParam().refusal.isEmpty()) {
        EXPECT_EQ(refusal.toStdString(), "");
        return;
    }
    EXPECT_TRUE(refusal.contains(GetParam().refusal)) << refusal.toStdString();
    // The folder is named, with nothing in it that would act on a terminal.
    EXPECT_TRUE(refusal.contains(u"/home/lab/a?"_s)) << refusal.toStdString();
    // The message may hold no character below U+0020, which rules out line breaks too, and no
    // U+007F.
    EXPECT_FALSE(
        std::any_of(refusal.begin(), refusal.end(), [](QChar c) { return c < u' ' || c == u'\x7f'; }));
}

INSTANTIATE_TEST_SUITE_P(Characters, ControlCharacters, ::testing::ValuesIn(ControlCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The escapes as the file must hold them, so that quoting and splitting cannot agree on a
// wrong form between themselves.
struct WrittenArgument {
    const char* name;
    QString argument;
    QString written;
};
// Two layers of escaping are at work. Quoting puts a backslash before a double quote, dollar,
// backtick or backslash, and the string type then doubles every backslash. So /$x becomes /\$x and
// then /\\$x, and one backslash ends as four. A percent sign is doubled instead, and a tab needs
// only the string type's \t.
const WrittenArgument WrittenArguments[] = {
    {"plain", u"/opt/kestrova"_s, u"\"/opt/kestrova\""_s},
    {"space and Cyrillic letters", u"/a b/Папка"_s, u"\"/a b/Папка\""_s},
    {"percent doubled", u"/100%"_s, u"\"/100%%\""_s},
    {"quote behind an escaped backslash", u"/\"q\""_s, u"\"/\\\\\"q\\\\\"\""_s},
    {"dollar behind an escaped backslash", u"/$x"_s, u"\"/\\\\$x\""_s},
    {"backtick behind an escaped backslash", u"/`x`"_s, u"\"/\\\\`x\\\\`\""_s},
    {"backslash as four", u"/a\\b"_s, u"\"/a\\\\\\\\b\""_s},
    {"tab, newline, return as string escapes", u"\t\n\r"_s, u"\"\\t\\n\\r\""_s},
};

class WrittenForm : public ::testing::TestWithParam<WrittenArgument> {};

TEST_P(WrittenForm, IsTheOneTheDesktopFormatGives) {
    // Compared as text, without the splitter, so this holds even if the splitter is wrong.
    EXPECT_EQ(desktopExecArgument(GetParam().argument), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Escapes, WrittenForm, ::testing::ValuesIn(WrittenArguments),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The splitter itself, on values written by hand.
struct ExecValue {
    const char* name;
    QString value;
    // No value means that the text must be rejected, which differs from a list holding an empty
    // argument.
    std::optional<QStringList> arguments;
};
// The layers come off in reverse: string escapes first, then quotes. That is why a\sb parts into
// two arguments, while the same text inside quotes keeps its space. Outside quotes, a\\b becomes
// a\b after the first step and is then rejected, since a backslash is reserved there.
const ExecValue ExecValues[] = {
    {"arguments part at spaces", u"kestrova --register-app"_s,
     QStringList{u"kestrova"_s, u"--register-app"_s}},
    {"runs of spaces part once", u"a   b "_s, QStringList{u"a"_s, u"b"_s}},
    {"a quoted argument keeps its spaces", u"\"a b\" c"_s, QStringList{u"a b"_s, u"c"_s}},
    {"an empty quoted argument counts", u"a \"\""_s, QStringList{u"a"_s, u""_s}},
    {"\\s is a space of the string type, so it parts", u"a\\sb"_s, QStringList{u"a"_s, u"b"_s}},
    {"\\s inside quotes", u"\"a\\sb\""_s, QStringList{u"a b"_s}},
    {"four backslashes are one", u"\"a\\\\\\\\b\""_s, QStringList{u"a\\b"_s}},
    {"an escaped backslash before $ leaves $", u"\"\\\\$x\""_s, QStringList{u"$x"_s}},
    {"%% is %", u"100%%"_s, QStringList{u"100%"_s}},
    {"a field code needs files", u"kestrova %f"_s, std::nullopt},
    {"a lone % at the end", u"kestrova 100%"_s, std::nullopt},
    {"$ outside quotes", u"kestrova $HOME"_s, std::nullopt},
    {"a backslash outside quotes", u"a\\\\b"_s, std::nullopt},
    {"a single quote outside quotes", u"it's"_s, std::nullopt},
    {"a quote that is not closed", u"\"a b"_s, std::nullopt},
    {"a quote in the middle of an argument", u"a\"b\""_s, std::nullopt},
    {"text after the closing quote", u"\"a\"b"_s, std::nullopt},
    {"a bare dollar inside quotes", u"\"a$b\""_s, std::nullopt},
    {"a bare backtick inside quotes", u"\"a`b\""_s, std::nullopt},
    {"a backslash before an ordinary letter inside quotes", u"\"a\\\\qb\""_s, std::nullopt},
};

class HandWrittenExec : public ::testing::TestWithParam<ExecValue> {};

TEST_P(HandWrittenExec, SplitsAsTheDesktopFormatReadsIt) {
    // Equal when both hold the same list or both hold none, so one comparison serves valid and
    // rejected values.
    EXPECT_EQ(splitExecValue(GetParam().value), GetParam().arguments) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Values, HandWrittenExec, ::testing::ValuesIn(ExecValues),
                         [](const auto& info) { return testing::caseName(info.param.name); });

} // namespace
} // namespace kestrova
