/*
 * Checks which name a measurement's result file gets, which bytes go into it and what the user is
 * told when it is lost or cannot be closed. The first groups work through the windows: they
 * prepare the program folder, start a measurement with the fixture, and then look at the boxes,
 * the chosen path and the folder. Whatever is to occupy a name must be there before the start,
 * because the name is already settled once the run form is loaded. The last group calls
 * PosixResultOutput directly on a temporary folder, where single writes and their failures can be
 * observed.
 */
#include "core/shared_state.h"
#include "platform/failure.h"
#include "platform/posix_result_output.h"
#include "platform/result_output.h"
#include "support/measurement_fixture.h"
#include "support/printing.h"

#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestrova {
namespace {

using testing::MeasurementFixture;
using testing::PrintTo;

class ResultFileOfAMeasurement : public MeasurementFixture {
protected:
    // Frequency 10 means a read interval of 100 ms, so the first tick logs the time 0.1.
    void startMeasurement(const QString& decimals = QStringLiteral("2"), float volts = BoardVolts) {
        startWithBoard(board(volts));
        setFields("10", "60", decimals);
        pressRun();
        ASSERT_TRUE(runFormLoaded());
    }
    // The known content lets a test tell a file that was left alone from one that was truncated or
    // written to.
    void makeFile(const QString& name) {
        QFile file(resultPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier result\r\n");
    }
};

struct NameCase {
    const char* fault;
    std::vector<const char*> files;
    const char* chosen;
};

class NameSearch : public ResultFileOfAMeasurement, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameSearch, TakesTheFirstNameNoFileHolds) {
    // The files have to exist before the start, when the search for a name takes place.
    for (const char* name : GetParam().files)
        makeFile(QString::fromLatin1(name));
    startMeasurement();
    EXPECT_TRUE(shown().empty()) << shownTexts().join(" | ").toStdString();
    EXPECT_EQ(runForm().resultFilePath(), resultPath(QString::fromLatin1(GetParam().chosen)));
    // The comparison is of whole contents, so opening an existing file with truncation fails here
    // even if the right name was chosen in the end.
    for (const char* name : GetParam().files)
        EXPECT_EQ(resultBytes(QString::fromLatin1(name)), "earlier result\r\n") << name;
}

// With Result.csv and Result_2.csv present the search tries the plain name, then _1, and stops
// there. It does not continue from the highest number in the folder.
INSTANTIATE_TEST_SUITE_P(
    Names, NameSearch,
    ::testing::Values(NameCase{"no result file yet", {}, "Result.csv"},
                      NameCase{"the plain name is taken", {"Result.csv"}, "Result_1.csv"},
                      NameCase{"numbering starts at 1", {"Result.csv", "Result_1.csv"}, "Result_2.csv"},
                      NameCase{"a gap is filled", {"Result.csv", "Result_2.csv"}, "Result_1.csv"},
                      NameCase{"numbered files alone leave the plain name", {"Result_1.csv"}, "Result.csv"}),
    [](const auto& info) { return testing::caseName(info.param.fault); });

// A file that cannot be created, and lines that cannot be written, are the file-system fault
// table's (tests/faults).

// What holds the name of a result file besides a file. Each returns true when it made one.
struct HeldNameCase {
    const char* fault;
    // The path comes as encoded bytes for the system calls, and the folder as a QString for
    // building link targets.
    std::function<bool(const QByteArray& path, const QString& folder)> make;
};

// symlink does not check that its target exists, which is what makes the dangling link possible.
bool linkTo(const QString& target, const QByteArray& path) {
    return ::symlink(QFile::encodeName(target).constData(), path.constData()) == 0;
}

bool unixSocketAt(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path of exactly the array's size is refused too, so that a terminating zero from the
    // initialisation remains after the copy.
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind is what creates the entry in the folder, and the entry outlives the descriptor closed
    // below. If socket failed, bind gets -1 and fails as well, so one result covers both.
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return bound;
}

class HeldName : public ResultFileOfAMeasurement, public ::testing::WithParamInterface<HeldNameCase> {};

// Anything but a folder takes the name, and the search moves on; nothing is followed or made.
TEST_P(HeldName, IsPassedByAndLeftAlone) {
    const QByteArray held = QFile::encodeName(resultPath("Result.csv"));
    // Without the entry Result.csv would be free and the test would check nothing, so a failed
    // setup ends it here.
    ASSERT_TRUE(GetParam().make(held, fake.programDirectory()));
    struct stat before {};
    // lstat describes the link itself. stat would follow it, and would fail on the dangling one.
    ASSERT_EQ(::lstat(held.constData(), &before), 0);

    startMeasurement();
    EXPECT_TRUE(shown().empty()) << shownTexts().join(" | ").toStdString();
    EXPECT_EQ(runForm().resultFilePath(), resultPath("Result_1.csv"));
    // One reading shows that lines really reach Result_1.csv and not the entry that was passed by.
    tick();
    EXPECT_EQ(resultLines("Result_1.csv"), QList<QByteArray>{"0.1;1.25"});

    struct stat after {};
    ASSERT_EQ(::lstat(held.constData(), &after), 0);
    // The mode includes the kind of entry, and the inode shows it is still the same one, not a
    // replacement under the same name.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(QFile::exists(fake.programDirectory() + "/elsewhere.csv")); // a link's target is not made
}

INSTANTIATE_TEST_SUITE_P(Entries, HeldName,
                         ::testing::Values(HeldNameCase{"a dangling link",
                                                        [](const QByteArray& path, const QString& folder) {
                                                            return linkTo(folder + "/elsewhere.csv", path);
                                                        }},
                                           HeldNameCase{"a link to a device",
                                                        [](const QByteArray& path, const QString&) {
                                                            // Writes to /dev/full fail for lack of space, so a
                                                            // line sent through the link would not be stored.
                                                            return linkTo("/dev/full", path);
                                                        }},
                                           HeldNameCase{"a link to a folder",
                                                        [](const QByteArray& path, const QString& folder) {
                                                            return linkTo(folder, path);
                                                        }},
                                           HeldNameCase{"a socket",
                                                        [](const QByteArray& path, const QString&) {
                                                            return unixSocketAt(path);
                                                        }},
                                           HeldNameCase{"a FIFO",
                                                        [](const QByteArray& path, const QString&) {
                                                            // Opening a FIFO just for writing waits for a
                                                            // reader, so a search that tried it that way could
                                                            // hang instead of moving on.
                                                            return ::mkfifo(path.constData(), 0600) == 0;
                                                        }}),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

struct RemovedCase {
    const char* fault;
    bool wholeFolder;
};

class RemovedDuringTheMeasurement : public ResultFileOfAMeasurement,
                                    public ::testing::WithParamInterface<RemovedCase> {};

// A file whose name is gone is lost at the close: the finish says so instead of "saved".
TEST_P(RemovedDuringTheMeasurement, IsReportedAtTheFinishAndNotSaidToBeSaved) {
    startMeasurement();
    tick();
    // The path is taken while the folder still exists, because the expected message needs it after
    // the removal.
    const QString path = resultPath("Result.csv");
    // Removing an open file takes away only its name. The open descriptor stays usable, so the
    // loss does not show up as a write error.
    if (GetParam().wholeFolder)
        ASSERT_TRUE(QDir(fake.programDirectory()).removeRecursively());
    else
        ASSERT_TRUE(QFile::remove(path));

    run().cmdExit->click();
    // Exactly one box is expected, so the "saved" message must not appear before or after the
    // error.
    EXPECT_EQ(shownTexts(),
              QStringList{"Ошибка функции cmdExit_Click №53, 'File not found: " + path + "', строка 6"});
    EXPECT_EQ(shown()[0].title, "Kestrova");
    EXPECT_FALSE(runFormLoaded()); // the finish goes on
    EXPECT_TRUE(form().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Removals, RemovedDuringTheMeasurement,
                         ::testing::Values(RemovedCase{"the file removed", false},
                                           RemovedCase{"the program folder removed with it", true}),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

// An open result file whose data cannot be brought to the disk at the close.
class UnsyncableFile final : public OutputFile {
public:
    void writeLine(const QString&) override {}
    // Reporting the file as linked takes the finish past its check for a lost name, so that it
    // gets as far as close().
    bool isLinked() const override { return true; }
    void close() override {
        throw Failure::pathFileAccessError(QStringLiteral("Result.csv: Input/output error"));
    }
};

TEST_F(ResultFileOfAMeasurement, ASyncThatFailsAtTheFinishIsReportedAndTheMainWindowStillReturns) {
    startMeasurement();
    // The swap comes after the start, so the real Result.csv was created and its path is the one
    // named in the saved message.
    runForm().resultFile().replaceFileForTest(std::make_unique<UnsyncableFile>());
    run().cmdExit->click();

    // The order of the boxes shows the order of the finish: the saved message comes first and the
    // file is closed after it. A lost name, in contrast, is noticed before that message and
    // replaces it.
    EXPECT_EQ(
        shownTexts(),
        (QStringList{savedMessage(resultPath("Result.csv")),
                     "Ошибка функции cmdExit_Click №75, 'Path/File access error: Result.csv: Input/output "
                     "error', строка 7"}));
    EXPECT_FALSE(runFormLoaded());
    EXPECT_TRUE(form().isVisible());
}

struct LineCase {
    const char* fault;
    QChar separator;
    const char* decimals;
    float volts;
    const char* line;
};

class ResultLine : public ResultFileOfAMeasurement, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ResultLine, HoldsTimeSemicolonAndTheReadingText) {
    const LineCase& row = GetParam();
    fake.platform().regional.decimalSeparator = row.separator;
    startWithBoard(board(row.volts));
    setFields("1", "60", "1");
    {
        // The blocker keeps the field's signals from reaching any handler while the text is
        // replaced, so the value under test stays as written. It ends with the braces, before the
        // run button is pressed.
        const QSignalBlocker blocker(controls().Text_comma);
        controls().Text_comma->setText(row.decimals);
    }
    pressRun();
    ASSERT_TRUE(runFormLoaded());
    // The two lines take their times from different counts. The tick adds the 1000 ms interval to
    // the read count and logs 1, while eleven seconds ticks of 100 ms make the single reading log
    // 1.1.
    tick();
    secondsTick(11);
    run().cmdRead->click();
    EXPECT_EQ(resultBytes(), QByteArray(row.line));
}

// With no decimals 1.7 is rounded to 2 and the separator still follows, giving "2.". With a
// decimal comma the semicolon remains the only field separator, as in "1,1;-0,500".
INSTANTIATE_TEST_SUITE_P(
    Lines, ResultLine,
    ::testing::Values(LineCase{"D = 0 ends with the point", u'.', "0", 1.7f, "1;2.\r\n1.1;2.\r\n"},
                      LineCase{"D = 0 ends with the comma", u',', "0", 1.7f, "1;2,\r\n1,1;2,\r\n"},
                      LineCase{"negative value, point", u'.', "3", -0.5f, "1;-0.500\r\n1.1;-0.500\r\n"},
                      LineCase{"negative value, comma; field separator stays", u',', "3", -0.5f,
                               "1;-0,500\r\n1,1;-0,500\r\n"}),
    [](const auto& info) { return testing::caseName(info.param.fault); });

// The output service itself.
class PosixOutput : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    // The file is opened anew by name, so this sees what another reader would see. "<missing>"
    // keeps an absent file apart from an empty one.
    QByteArray contents(const char* name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Each test has its own folder, removed with the fixture, so names used in one test are free
    // in the next.
    QTemporaryDir folder;
    PosixResultOutput output;
};

TEST_F(PosixOutput, EveryLineIsInTheFileWhenWriteLineReturns) {
    const auto file = output.create(path("a.csv"));
    file->writeLine("0.1;1.25");
    // The file is read back before close(), so a line still held in a buffer of the process would
    // be missed here.
    EXPECT_EQ(contents("a.csv"), "0.1;1.25\r\n");
    file->writeLine(QStringLiteral("0.2;Ж"));
    EXPECT_EQ(contents("a.csv"), "0.1;1.25\r\n0.2;\xC6\r\n"); // Windows-1251
    file->close();
    // Closing adds nothing: no final line end and no second copy of the last line.
    EXPECT_EQ(contents("a.csv"), "0.1;1.25\r\n0.2;\xC6\r\n");
}

// Finding a free name and creating the file are separate steps, so the creation itself has to
// refuse a name that has been taken between them.
TEST_F(PosixOutput, RefusesANameThatAnotherProgramTookInTheMeantime) {
    QFile taken(path("Result.csv"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's result\r\n");
    taken.close();
    try {
        output.create(path("Result.csv"));
        FAIL() << "an existing file was opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), 75);
        // The ending is the system's text for an existing file, which tells this refusal from
        // other failures with number 75.
        EXPECT_TRUE(failure.description().endsWith("File exists")) << failure.description().toStdString();
    }
    EXPECT_EQ(contents("Result.csv"), "someone else's result\r\n");
}

TEST_F(PosixOutput, ShortWriteLeavesNoHalfLine) {
    const auto file = output.create(path("a.csv"));
    file->writeLine("0.1;1.25"); // 10 bytes
    // The default action of this signal ends the process. When it is ignored, a write beyond the
    // limit returns an error that the output can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // The first line fills 10 bytes, so 15 leaves room for half of the second. Only the soft limit
    // is lowered, because a lowered hard limit could not be raised again without privileges.
    const rlimit limit{15, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    try {
        file->writeLine("0.2;1.25"); // only 5 of its 10 bytes fit
        FAIL() << "the line was reported written";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), 75);
    }
    // The 5 bytes that did fit are gone again, so the file ends with a complete line.
    EXPECT_EQ(contents("a.csv"), "0.1;1.25\r\n");

    // The limit applies to the whole process and has to be lifted before anything more is written.
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    file->writeLine("0.3;1.25");
    // The third line starts right at byte 10. If only the length had been cut back and not the
    // write position, there would be a gap of zero bytes.
    EXPECT_EQ(contents("a.csv"), "0.1;1.25\r\n0.3;1.25\r\n");
}

} // namespace
} // namespace kestrova
