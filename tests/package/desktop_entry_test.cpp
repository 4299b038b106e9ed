#include "app/desktop_entry.h"
#include "exec_line.h"
#include "support/printing.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace Qt::StringLiterals;
using testing::PrintTo;
using testing::splitExecValue;

// Folder names a lab PC may have, each with characters that a launcher reads specially.
struct AwkwardPath {
    const char* name;
    QString program;
};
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
};

class AwkwardProgram : public ::testing::TestWithParam<AwkwardPath> {};

TEST_P(AwkwardProgram, SplitsBackToThePathItQuoted) {
    const QString program = GetParam().program;
    EXPECT_EQ(splitExecValue(desktopExecArgument(program)), QStringList{program})
        << desktopExecArgument(program).toStdString();
}

// GLib's check of the program named in Exec reads "%%" literally; env is named instead.
TEST_P(AwkwardProgram, ExecStartsThePathThroughEnvOnlyWhenItHoldsAPercentSign) {
    const QString program = GetParam().program;
    const QStringList expected =
        program.contains(u'%') ? QStringList{u"env"_s, program} : QStringList{program};
    EXPECT_EQ(splitExecValue(desktopExecValue(program)), expected);
}

TEST_P(AwkwardProgram, EntryPassesDesktopFileValidate) {
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing (Debian: desktop-file-utils)";
    QTemporaryDir folder;
    QFile entry(folder.filePath(u"kestrova.desktop"_s));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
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

INSTANTIATE_TEST_SUITE_P(Paths, AwkwardProgram, ::testing::ValuesIn(AwkwardPrograms),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The escapes as the file must hold them, so that quoting and splitting cannot agree on a
// wrong form between themselves.
struct WrittenArgument {
    const char* name;
    QString argument;
    QString written;
};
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
    EXPECT_EQ(desktopExecArgument(GetParam().argument), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Escapes, WrittenForm, ::testing::ValuesIn(WrittenArguments),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The splitter itself, on values written by hand.
struct ExecValue {
    const char* name;
    QString value;
    std::optional<QStringList> arguments;
};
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
    EXPECT_EQ(splitExecValue(GetParam().value), GetParam().arguments) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Values, HandWrittenExec, ::testing::ValuesIn(ExecValues),
                         [](const auto& info) { return testing::caseName(info.param.name); });

} // namespace
} // namespace kestrova
