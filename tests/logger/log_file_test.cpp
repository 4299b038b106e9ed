/*
 * Checks how LogFile picks and claims names, against real files in a temporary folder that each
 * test makes for itself. The tests first occupy some names, then ask for a new file and compare
 * the name it got, what the disk holds afterwards, or the LogError thrown. Text reaches a file
 * through its pending buffer and finish(), and is read back from disk separately.
 */
#include "log_error.h"
#include "log_file.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kestrova::logger {
namespace {

// The marker for a file that cannot be opened keeps a missing file from passing as an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeWhole(LogFile& file, std::string_view text) {
    file.pending().append(text);
    file.finish();
}

// Whatever holds a name passes it on: a file, a folder, a dangling link.
TEST(LogFileNames, FirstFreeNameInTheFolderNeverOverAnything) {
    QTemporaryDir folder;
    const QByteArray root = QFile::encodeName(folder.path());
    ASSERT_TRUE(QFile(folder.filePath(QStringLiteral("Log.csv"))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Log_1.csv")));
    // QFile::exists() follows links and calls a dangling one absent, so a check by it alone would
    // take Log_2.csv as free.
    ASSERT_EQ(::symlink("nowhere", (root + "/Log_2.csv").constData()), 0);
    {
        LogFile file = LogFile::createFirstFree(root);
        EXPECT_TRUE(file.name().endsWith(QStringLiteral("/Log_3.csv"))) << file.name().toStdString();
        writeWhole(file, "a\r\n");
    }
    LogFile next = LogFile::createFirstFree(root);
    EXPECT_TRUE(next.name().endsWith(QStringLiteral("/Log_4.csv")));
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("Log.csv"))), "");
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("Log_3.csv"))), "a\r\n");
    // Creating through the link would have made its target here.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("nowhere"))));
}

// Where a run goes on in another file: the number goes before the suffix of the last name, and a
// name that is taken passes it on.
TEST(LogFileNames, NumberedAfterAGivenNameBeforeItsSuffix) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("in.d")));
    ASSERT_TRUE(QFile(folder.filePath(QStringLiteral("run_1.wav"))).open(QIODevice::WriteOnly));
    // run_1.wav is taken, so run.wav gives run_2.wav. The dot in in.d belongs to the folder, a
    // leading dot starts no suffix, and of a.b.wav only .wav is the suffix.
    const struct {
        const char* given;
        const char* made;
    } rows[] = {
        {"run.wav", "run_2.wav"}, {"in.d/run", "in.d/run_1"}, {".wav", ".wav_1"}, {"a.b.wav", "a.b_1.wav"}};
    for (const auto& row : rows) {
        const QByteArray given = QFile::encodeName(folder.filePath(QString::fromUtf8(row.given)));
        const LogFile file = LogFile::createNumbered(given);
        EXPECT_EQ(file.path(), QFile::encodeName(folder.filePath(QString::fromUtf8(row.made)))) << row.given;
    }
}

TEST(LogFileNames, GivenNameThatExistsIsRefusedAndLeftAsItWas) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mine.csv"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier result\r\n");
    // Closing flushes QFile's buffer, so the bytes are in the file before create() meets the name.
    earlier.close();
    try {
        LogFile::create(QFile::encodeName(path));
        FAIL() << "an existing file was taken";
    } catch (const LogError& error) {
        EXPECT_EQ(error.kind(), LogError::Kind::Failure);
        EXPECT_TRUE(error.message().contains(QStringLiteral("уже есть"))) << error.message().toStdString();
    }
    EXPECT_EQ(contents(path), "earlier result\r\n");
}

TEST(LogFileNames, FolderThatCannotBeWrittenSaysWhichFile) {
    try {
        LogFile::create("/nonexistent-folder/x.csv");
        FAIL() << "a file was made in a missing folder";
    } catch (const LogError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("«/nonexistent-folder/x.csv»")));
    }
}

} // namespace
} // namespace kestrova::logger
