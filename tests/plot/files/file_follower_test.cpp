/*
 * Runs a FileFollower on files that grow, appear and are outdone by newer ones while it follows
 * them. A second process does the appending, and its write() returns once the size of the file
 * shows the bytes. The tests then wait in QTest::qWaitFor, which keeps the Qt event loop running
 * until the awaited path or number of readings is there or the time is up. Only where a reading
 * must not appear is poll() called directly, since waiting for nothing would prove nothing.
 */
#include "followed_file.h"
#include "newest_result_file.h"
#include "result_file_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace kestrova::plot {
namespace {

using testing::ResultFileFixture;
using testing::seriesOf;

// Another process appending to a file, as Kestrova does: the test hands it bytes through its
// standard input and it writes them as they come.
class AppendingProcess {
public:
    // The path goes in as $1, so the shell does not interpret blanks or quotes in it. With exec,
    // cat takes the place of the shell and is itself the process that the destructor ends.
    explicit AppendingProcess(const QByteArray& path) : path_(path) {
        process_.start("/bin/sh", {"-c", "exec cat >> \"$1\"", "sh", QFile::decodeName(path)});
        EXPECT_TRUE(process_.waitForStarted());
    }
    // cat ends only at the end of its input, so the channel must be closed before the wait, which
    // would otherwise run into its time limit.
    ~AppendingProcess() {
        process_.closeWriteChannel();
        process_.waitForFinished();
    }

    // Returns once the bytes are in the file.
    void write(const QByteArray& bytes) {
        // The size is taken before the bytes are sent, so the sum is right only while nobody else
        // writes to the file.
        const qint64 expected = QFileInfo(QFile::decodeName(path_)).size() + bytes.size();
        process_.write(bytes);
        ASSERT_TRUE(process_.waitForBytesWritten());
        // waitForBytesWritten() covers the pipe only; cat may still have to copy the bytes to the
        // file.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(QFile::decodeName(path_)).size() == expected; }));
    }

private:
    QByteArray path_;
    QProcess process_;
};

// line(7) is "7;7,5\r\n": the time is i and the value i + 0.5, so a reading tells which line it
// came from.
QByteArray line(int i) {
    return QByteArray::number(i) + ";" + QByteArray::number(i) + ",5\r\n";
}

class Following : public ResultFileFixture {
protected:
    // The count must match exactly: a series that has grown past it fails after five seconds, just
    // as one that falls short.
    bool waitForReadings(qsizetype count) {
        return QTest::qWaitFor([&] { return seriesOf(follower_).size() == count; }, 5000);
    }
    bool waitForFile(const char* name) {
        return QTest::qWaitFor([&] { return follower_.path() == pathOf(name); }, 5000);
    }

    // As a member of the derived class it is destroyed before the fixture's own members, such as
    // dir_.
    FileFollower follower_;
};

TEST_F(Following, ShowsLinesAppendedOneByOne) {
    writeFile("Result.csv", "");
    follower_.followFile(pathOf("Result.csv"));
    AppendingProcess writer(pathOf("Result.csv"));
    for (int i = 1; i <= 10; ++i) {
        writer.write(line(i));
        ASSERT_TRUE(waitForReadings(i)) << "line " << i;
        EXPECT_EQ(seriesOf(follower_).valueAt(i - 1), i + 0.5);
    }
    EXPECT_EQ(follower_.skipped().count, 0);
}

TEST_F(Following, ShowsBurstsOfLines) {
    writeFile("Result.csv", line(1));
    follower_.followFile(pathOf("Result.csv"));
    ASSERT_TRUE(waitForReadings(1));
    AppendingProcess writer(pathOf("Result.csv"));
    int written = 1;
    // The times count on from burst to burst, so written goes from 1 to 11, 5011 and 205011.
    for (const int burst : {10, 5000, 200000}) {
        QByteArray bytes;
        for (int i = 0; i < burst; ++i)
            bytes += line(++written);
        writer.write(bytes);
        ASSERT_TRUE(waitForReadings(written)) << "after a burst of " << burst;
    }
    // Time i + 1 at index i for the whole series means that no line was lost, doubled or cut in
    // two.
    for (qsizetype i = 0; i < seriesOf(follower_).size(); ++i)
        ASSERT_EQ(seriesOf(follower_).timeAt(i), i + 1);
}

TEST_F(Following, NeverShowsTheLineBeingWritten) {
    writeFile("Result.csv", "");
    follower_.followFile(pathOf("Result.csv"));
    AppendingProcess writer(pathOf("Result.csv"));
    // Taken too early, "2;-2," would pass for a whole reading of -2. The value grows to "-2,2" and
    // then "-2,25", and only the line end makes it count.
    writer.write("1;1,5\r\n2;-2,");
    follower_.poll(); // everything in the file has been seen
    ASSERT_TRUE(follower_.caughtUp());
    EXPECT_EQ(seriesOf(follower_).size(), 1);
    EXPECT_EQ(follower_.unfinishedLine(), 2);
    writer.write("2");
    follower_.poll();
    EXPECT_EQ(seriesOf(follower_).size(), 1);
    writer.write("5\r\n");
    ASSERT_TRUE(waitForReadings(2));
    EXPECT_EQ(seriesOf(follower_).valueAt(1), -2.25);
    EXPECT_EQ(follower_.skipped().count, 0);
}

TEST_F(Following, WaitsForTheFirstResultFile) {
    follower_.followNewestIn(QFile::encodeName(dir_.path()));
    EXPECT_FALSE(follower_.hasFile());
    writeFile("Result.csv", line(1));
    ASSERT_TRUE(waitForFile("Result.csv"));
    ASSERT_TRUE(waitForReadings(1));
}

// Kestrova takes the first free name, so the next measurement may fill a gap in the numbers.
TEST_F(Following, SwitchesToEachNewerResultFile) {
    writeFile("Result.csv", line(1) + line(2));
    writeFile("Result_2.csv", line(1));
    // Both dates are set back, Result.csv further than Result_2.csv, so the order does not hang on
    // how fast the test wrote them.
    makeOlder("Result.csv", 120);
    makeOlder("Result_2.csv", 60);
    follower_.followNewestIn(QFile::encodeName(dir_.path()));
    ASSERT_TRUE(waitForFile("Result_2.csv"));
    ASSERT_TRUE(waitForReadings(1));
    {
        // The lower number is written last, so the date has to decide and not the name. An empty
        // file is already enough for the switch.
        writeFile("Result_1.csv", "");
        AppendingProcess writer(pathOf("Result_1.csv"));
        ASSERT_TRUE(waitForFile("Result_1.csv"));
        EXPECT_TRUE(seriesOf(follower_).empty());
        writer.write(line(7) + line(8) + line(9));
        ASSERT_TRUE(waitForReadings(3));
        // Result_2.csv begins at time 1, so a first time of 7 shows that its reading has gone.
        EXPECT_EQ(seriesOf(follower_).firstTime(), 7);
    }
    writeFile("Result_3.csv", line(4));
    ASSERT_TRUE(waitForFile("Result_3.csv"));
    ASSERT_TRUE(waitForReadings(1));
}

// A file dated in the future, by touch -d or a clock set wrong, is not the measurement that runs.
TEST_F(Following, MovesToTheFileBeingWrittenPastOneDatedInTheFuture) {
    writeFile("Result.csv", line(1));
    // A negative age puts the date 100 days ahead, so the file written next still looks older.
    makeOlder("Result.csv", -100 * 24 * 3600);
    follower_.followNewestIn(QFile::encodeName(dir_.path()));
    ASSERT_TRUE(waitForFile("Result.csv"));
    writeFile("Result_1.csv", "");
    AppendingProcess writer(pathOf("Result_1.csv"));
    writer.write(line(7));
    ASSERT_TRUE(waitForFile("Result_1.csv"));
    ASSERT_TRUE(waitForReadings(1));
    // Both files hold one reading, so the count alone would not tell them apart; the time does.
    EXPECT_EQ(seriesOf(follower_).firstTime(), 7);
}

TEST_F(Following, StaysWithTheGivenFile) {
    writeFile("Result.csv", line(1));
    makeOlder("Result.csv", 60);
    follower_.followFile(pathOf("Result.csv"));
    // The newer file has two readings and the followed one ends with three, so the wait below can
    // only succeed on the followed one.
    writeFile("Result_1.csv", line(1) + line(2));
    AppendingProcess writer(pathOf("Result.csv"));
    writer.write(line(2) + line(3));
    ASSERT_TRUE(waitForReadings(3));
    EXPECT_EQ(follower_.path(), pathOf("Result.csv"));
}

// Without an argument the program follows the folder it was started from, wherever it lies.
TEST(ProgramDirectory, IsTheFolderOfTheRunningExecutable) {
    EXPECT_EQ(QFile::decodeName(programFolder()), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(programFolder().endsWith('/'));
}

} // namespace
} // namespace kestrova::plot
