#include "support/printing.h"
#include "support/shell_line.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace kestrova {
namespace {

struct FolderLayout {
    const char* name;
    QStringList drivers; // driver libraries besides the active one, relative to the program's folder
    QString expected;    // the help's line of the active driver and what follows it
};

void PrintTo(const FolderLayout& row, std::ostream* out) {
    *out << row.name;
}

const QString indent = QStringLiteral("\n                                  ");

const FolderLayout layouts[] = {
    {"the portable folder",
     {"drivers/stand-in/libadsapi32.so", "drivers/comedi/libadsapi32.so"},
     "библиотека драйвера; другие драйверы:" + indent + "drivers/comedi/libadsapi32.so" + indent +
         "drivers/stand-in/libadsapi32.so\n"},
    {"a build with the stand-in active",
     {"comedi-driver/libadsapi32.so"},
     "библиотека драйвера; другие драйверы:" + indent + "comedi-driver/libadsapi32.so\n"},
    {"a folder with no other driver", {}, "библиотека драйвера\n"},
    {"drivers deeper than two folders are not searched", {"a/b/c/libadsapi32.so"}, "библиотека драйвера\n"},
};

// The help's text from the active driver's line to the next file's.
QString driverEntry(const QString& program) {
    QProcess help;
    help.start(program, {QStringLiteral("--help")});
    EXPECT_TRUE(help.waitForFinished());
    EXPECT_EQ(help.exitCode(), 0);
    const QString out = QString::fromUtf8(help.readAllStandardOutput());
    const QString line = QStringLiteral("  libadsapi32.so                  ");
    EXPECT_TRUE(out.contains(line)) << out.toStdString();
    const QString entry = out.mid(out.indexOf(line) + line.size());
    return entry.left(entry.indexOf(QStringLiteral("  Settings.ini")));
}

class HelpText : public ::testing::TestWithParam<FolderLayout> {};

// The help names the other drivers where they lie, in a build as in the portable folder, and no
// folder that is not there.
TEST_P(HelpText, NamesTheOtherDriversWhereTheyAre) {
    const FolderLayout& row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROVA_PROGRAM), folder.filePath(QStringLiteral("kestrova"))));
    for (const QString& driver : row.drivers) {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QFileInfo(driver).path()));
        QFile library(folder.filePath(driver));
        ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(driverEntry(folder.filePath(QStringLiteral("kestrova"))).toStdString(),
              row.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Folders, HelpText, ::testing::ValuesIn(layouts),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The build's bin/ offers the other driver the build makes for use, never a library that only
// the tests load.
TEST(HelpTextOfTheBuild, OffersItsRealDriversOnly) {
    const QDir bin = QFileInfo(QStringLiteral(KESTROVA_PROGRAM)).dir();
    QStringList expected;
    for (const QString& driver : QStringLiteral(KESTROVA_REAL_DRIVERS).split(u'|'))
        if (QFileInfo(driver).dir() != bin)
            expected << bin.relativeFilePath(driver);
    expected.sort();
    QStringList offered;
    for (const QString& word : driverEntry(QStringLiteral(KESTROVA_PROGRAM))
                                   .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (word.endsWith(QStringLiteral("/libadsapi32.so")))
            offered << word;
    EXPECT_EQ(offered.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// Output asked for that cannot arrive is a failure, in one line.
TEST(VersionOutput, FailsWhenItCannotArrive) {
    const struct {
        const char* command;
        int status;
        const char* err;
    } rows[] = {
        {"\"$P\" --version >/dev/null", 0, ""},
        {"\"$P\" --version >&-", 1, "kestrova: не удалось вывести: стандартный вывод закрыт\n"},
        {"\"$P\" --help >/dev/full", 1, "kestrova: не удалось вывести: на диске нет места\n"},
    };
    for (const auto& row : rows) {
        const testing::ShellLineRun run =
            testing::runShellLine(row.command, QStringLiteral(KESTROVA_PROGRAM));
        EXPECT_EQ(run.status, row.status) << row.command;
        // Qt's own notice of a missing runtime folder may come first.
        const QString err = QString::fromUtf8(run.err);
        EXPECT_EQ(err.count(QStringLiteral("kestrova")), row.err[0] == '\0' ? 0 : 1) << err.toStdString();
        EXPECT_TRUE(err.endsWith(QString::fromUtf8(row.err))) << err.toStdString();
    }
}

} // namespace
} // namespace kestrova
