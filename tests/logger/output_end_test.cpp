#include "program_fixture.h"
#include "qt_print.h"
#include "support/small_file_system.h"

#include <QFile>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::logger::testing {
namespace {

// How the program's output can end: closed, full, cut off by a limit or a reader gone.
class LogOutputEnd : public LogProgram {
protected:
    void SetUp() override { configure(rampBoard()); }

    // A bash script with the program as $P, for redirections QProcess cannot make.
    Finished shell(const QString& script, int seconds = 30) {
        QProcess bash;
        prepare(bash);
        QProcessEnvironment environment = bash.processEnvironment();
        environment.insert(QStringLiteral("P"), QStringLiteral(KESTROVA_LOG_PROGRAM));
        bash.setProcessEnvironment(environment);
        bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
        EXPECT_TRUE(bash.waitForStarted(10000));
        return collect(bash, seconds);
    }
};

// With standard output and error closed no file may take their numbers: x.csv stays the log.
TEST_F(LogOutputEnd, ClosedStandardStreamsNeverBecomeTheFile) {
    const Finished finished = shell(QStringLiteral("\"$P\" -q -n 3 -f 3 -o x.csv >&- 2>&-; echo $? >status"));
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(contents(QStringLiteral("status")), "0\n");
    const QStringList file = lines(QStringLiteral("x.csv"));
    ASSERT_EQ(file.size(), 5 + 3) << contents(QStringLiteral("x.csv")).constData();
    EXPECT_EQ(file[0], "kestrova-log;1");
}

// Output asked for that cannot arrive is a failure with one line; a file for a closed standard
// output is refused before the run.
TEST_F(LogOutputEnd, OutputThatCannotArriveFailsWithOneLine) {
    const struct {
        const char* command;
        const char* says;
    } rows[] = {
        {"\"$P\" --version >&-", "kestrova-log: не удалось вывести: стандартный вывод закрыт\n"},
        {"\"$P\" --help >/dev/full", "kestrova-log: не удалось вывести: на диске нет места\n"},
        {"\"$P\" --list >/dev/full", "kestrova-log: не удалось вывести: на диске нет места\n"},
        {"\"$P\" -n 1 -o - >&-", "kestrova-log: стандартный вывод закрыт: файлу некуда идти (-o -)\n"},
    };
    for (const auto& row : rows) {
        const Finished finished = shell(QString::fromUtf8(row.command));
        EXPECT_EQ(finished.status, 1) << row.command;
        EXPECT_EQ(QString::fromUtf8(finished.err), QString::fromUtf8(row.says)) << row.command;
    }
}

// A reader that goes away ends the run as a closed pipe ends a program (141 in the shell), after
// the summary of what it got.
TEST_F(LogOutputEnd, ClosedPipeEndsWithItsStatusAfterTheSummary) {
    const Finished finished = shell(QStringLiteral(
        "set -o pipefail; \"$P\" -c 0-3 -f 10000 -o - 2>err.txt | head -c 3000 >/dev/null; echo $? >status"));
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(contents(QStringLiteral("status")), "141\n");
    const QString err = QString::fromUtf8(contents(QStringLiteral("err.txt")));
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral("kestrova-log: записано сканов: ")) &&
                err.contains(QStringLiteral("читатель закрыл вывод")))
        << err.toStdString();
}

// SIGTERM while a write waits for a reader that does not read: the run ends in order.
TEST_F(LogOutputEnd, TerminationSignalEndsARunBlockedOnAFullPipe) {
    const QString fifo = workFile(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opened and never read.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QProcess program;
    program.setStandardOutputFile(fifo);
    start(program, {"-c", "0-7", "-f", "10000", "-o", "-"});
    // The pipe's 64 KB fill within a second.
    QThread::msleep(1500);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const Finished finished = collect(program, 10);
    ::close(reader);
    EXPECT_EQ(finished.status, 0) << finished.err.constData();
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
    EXPECT_TRUE(err.contains(QStringLiteral("остановлено сигналом"))) << finished.err.constData();
}

// A size limit stops the run as a full disk does: one line, whole lines kept.
TEST_F(LogOutputEnd, FileSizeLimitStopsWithOneLineKeepingWholeLines) {
    const Finished finished = shell(QStringLiteral("ulimit -f 100; exec \"$P\" -c 0-3 -f 100000 -o big.csv"));
    EXPECT_EQ(finished.status, 1);
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
    EXPECT_TRUE(err.contains(QStringLiteral("превышен предел размера файла"))) << finished.err.constData();
    const QByteArray text = contents(QStringLiteral("big.csv"));
    EXPECT_GT(text.size(), 50 * 1024);
    EXPECT_LE(text.size(), 100 * 1024);
    EXPECT_TRUE(text.endsWith("\r\n"));
}

class HeaderBeyondTheLimit : public LogOutputEnd, public ::testing::WithParamInterface<const char*> {};

// 32 channels' header is more than a size limit of 1 KB holds: what part of it went out is no
// log that a reader opens, so it goes, as a file that got nothing does, and the line says so.
TEST_P(HeaderBeyondTheLimit, LeavesNoFileAndSaysSo) {
    const QString name = QStringLiteral("stub.") + QString::fromUtf8(GetParam());
    const Finished finished =
        shell(QStringLiteral("ulimit -f 1; exec \"$P\" -c 0-31 -f 1000 -o %1").arg(name));
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(QString::fromUtf8(finished.err),
              QStringLiteral("kestrova-log: не удалось записать «%1»: превышен предел размера файла; его "
                             "заголовок не поместился, файл удалён\n")
                  .arg(name));
    EXPECT_FALSE(QFile::exists(workFile(name))) << contents(name).size() << " bytes left";
}

INSTANTIATE_TEST_SUITE_P(Forms, HeaderBeyondTheLimit, ::testing::Values("csv", "wav"));

class LogOutputOnAFullDisk : public LogOutputEnd {
protected:
    void SetUp() override {
        LogOutputEnd::SetUp();
        if (!disk.reason().isEmpty())
            GTEST_SKIP() << disk.reason().constData();
    }

    kestrova::testing::SmallFileSystem disk{256LL * 1024};
};

// Nothing written: the empty file the run made goes, and the message says so.
TEST_F(LogOutputOnAFullDisk, AlreadyFullLeavesNoEmptyFile) {
    ASSERT_TRUE(disk.fill());
    const QString path = disk.path() + QStringLiteral("/none.csv");
    const Finished finished = run({"-n", "5", "-o", path});
    EXPECT_EQ(finished.status, 1);
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
    EXPECT_TRUE(err.contains(QStringLiteral("диск заполнен; в нём ничего не было, он удалён")))
        << finished.err.constData();
    EXPECT_FALSE(QFile::exists(path));
}

// Standard output into a file is cut back to its last whole line too, never below what it held.
TEST_F(LogOutputOnAFullDisk, StandardOutputIntoAFileEndsWithAWholeLine) {
    const QString path = disk.path() + QStringLiteral("/out.csv");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier\n");
    earlier.close();
    const Finished finished = shell(QStringLiteral("exec \"$P\" -c 0-3 -f 100000 -o - >>'%1'").arg(path));
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(QString::fromUtf8(finished.err).contains(QStringLiteral("диск заполнен")))
        << finished.err.constData();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("earlier\nkestrova-log;1\r\n"));
    EXPECT_GT(text.size(), 100 * 1024);
    EXPECT_TRUE(text.endsWith("\r\n"));
}

} // namespace
} // namespace kestrova::logger::testing
