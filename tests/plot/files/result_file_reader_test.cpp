/*
 * Drives a FileFollower by hand, without an event loop: open() names the file, each read() takes a
 * limit on the bytes, and caughtUp() tells when the end is reached. The tests then compare the
 * series, the skipped lines and the problem with what the file holds. Tables cover contents,
 * rewrites, orders of time and paths that cannot be read; single tests cover huge files, short
 * memory and files that change between two reads. Where a file is replaced or written over,
 * generation() must rise, which tells new content from an append.
 */
#include "followed_file.h"
#include "result_file_fixture.h"
#include "support/peak_memory.h"

#include <QFile>
#include <cmath>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace kestrova::plot {
namespace {

using testing::ResultFileFixture;
using testing::seriesOf;

// Copies the series, so the result stays valid when the follower reads on.
std::vector<Reading> readingsOf(const ReadingSeries& series) {
    std::vector<Reading> readings;
    for (qsizetype i = 0; i < series.size(); ++i)
        readings.push_back({series.timeAt(i), series.valueAt(i)});
    return readings;
}

// The format belongs to the first trace. Without any trace a default one is returned, as front()
// on an empty vector is undefined.
ValueFormat valueFormatOf(const FileFollower& file) {
    const std::vector<FileTrace> traces = file.traces();
    return traces.empty() ? ValueFormat() : traces.front().valueFormat;
}

// The sizes are compared first, so the loop cannot run past either list. A failed ASSERT leaves
// only this function; the calling test goes on.
void expectReadings(const ReadingSeries& series, const std::vector<Reading>& expected) {
    const auto got = readingsOf(series);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].seconds, expected[i].seconds) << "reading " << i;
        EXPECT_DOUBLE_EQ(got[i].value, expected[i].value) << "reading " << i;
    }
}

struct FileCase {
    const char* name;
    QByteArray bytes;
    std::vector<Reading> readings;
    // Line numbers start at 1 and blank lines count. In "x", "1;1,0", "", ";;", "2;2,0", "end" the
    // lines skipped are 1, 3, 4 and 6. The test checks both the count and the numbers kept against
    // this list, and only five numbers are kept, so a row can have at most five bad lines.
    std::vector<qint64> skippedLines;
    char separator = 0;
};

// Contents with a NUL byte need a QByteArray with an explicit length, since a plain literal would
// end at the first NUL.
const FileCase fileCases[] = {
    {"Empty", "", {}, {}},
    {"CrLfComma", "0,1;1,00\r\n0,2;-1,50\r\n", {{0.1, 1}, {0.2, -1.5}}, {}, ','},
    {"LfPoint", "1;0.5\n2;0.25\n", {{1, 0.5}, {2, 0.25}}, {}, '.'},
    {"MixedLineEnds", "1;1,\r\n2;2,\n", {{1, 1}, {2, 2}}, {}, ','},
    {"NoLastLineEnd", "1;0,5\r\n2;0,75", {{1, 0.5}, {2, 0.75}}, {}, ','},
    {"Utf8MarkAtStart",
     "\xEF\xBB\xBF"
     "1;2,5\r\n",
     {{1, 2.5}},
     {},
     ','},
    {"Utf8MarkLaterIsGarbage",
     "1;2,5\r\n\xEF\xBB\xBF"
     "2;3,5\r\n",
     {{1, 2.5}},
     {2},
     ','},
    {"GarbageLinesCountedByNumber",
     "x\r\n1;1,0\r\n\r\n;;\r\n2;2,0\r\nend",
     {{1, 1}, {2, 2}},
     {1, 3, 4, 6},
     ','},
    {"CyrillicHeaderIn1251",
     "\xC2\xF0\xE5\xEC\xFF;\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n1;1,5\r\n",
     {{1, 1.5}},
     {1},
     ','},
    {"CyrillicHeaderInUtf8", "Время;Значение\r\n1;1,5\r\n", {{1, 1.5}}, {1}, ','},
    {"NanTextsSkipped", "1;NaN\r\n2;-1,#IND\r\n3;3,0\r\n4;inf\r\n", {{3, 3}}, {1, 2, 4}, ','},
    {"HugeValues", "1;1e308\r\n2;-1e308\r\n3;1e400\r\n", {{1, 1e308}, {2, -1e308}}, {3}},
    {"BinaryBytes", QByteArray("\x00\x01\xFF;\x7F\r\n\x00\n", 8), {}, {1, 2}},
    {"TimesOutOfOrderAreSorted", "2;2,\r\n1;1,\r\n3;3,\r\n", {{1, 1}, {2, 2}, {3, 3}}, {}, ','},
    {"EqualTimesKeepFileOrder", "1;5,\r\n1;6,\r\n1;4,\r\n", {{1, 5}, {1, 6}, {1, 4}}, {}, ','},
    {"LineTooLongForAReading", QByteArray(300, '1') + "\r\n5;5,\r\n", {{5, 5}}, {1}, ','},
};

// The fixture already is a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class ResultFileTable : public ResultFileFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ResultFileTable, ReadsEveryReadingAndCountsTheRest) {
    const FileCase& c = GetParam();
    FileFollower reader;
    reader.open(writeFile("Result.csv", c.bytes));
    reader.read(1 << 30);
    // read() holds back a last line without a line end; readWhole() takes it as finished. This is
    // what gives the second reading of "1;0,5\r\n2;0,75" and counts the closing "end" as a bad
    // line.
    reader.readWhole();
    EXPECT_EQ(reader.problem(), FileProblem::None);
    expectReadings(seriesOf(reader), c.readings);
    EXPECT_EQ(reader.skipped().count, static_cast<qint64>(c.skippedLines.size()));
    EXPECT_EQ(reader.skipped().firstNumbers, c.skippedLines);
    EXPECT_EQ(valueFormatOf(reader).separator, c.separator);
}

INSTANTIATE_TEST_SUITE_P(Files, ResultFileTable, ::testing::ValuesIn(fileCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ResultFileReading : public ResultFileFixture {};

// Only the first few line numbers are kept, however many lines are bad.
TEST_F(ResultFileReading, KeepsCountingSkippedLinesPastTheNumbersKept) {
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "bad\r\n";
    FileFollower reader;
    reader.open(writeFile("Result.csv", bytes));
    reader.read(1 << 30);
    EXPECT_EQ(reader.skipped().count, 1000);
    EXPECT_EQ(reader.skipped().firstNumbers, (std::vector<qint64>{1, 2, 3, 4, 5}));
}

// The same line is read three times as it grows. "2;2," is a valid reading by itself, so taking it
// early would show 2 in place of 2.5.
TEST_F(ResultFileReading, HoldsBackTheUnfinishedLastLineUntilItsLineEnd) {
    const QByteArray path = writeFile("Result.csv", "1;1,5\r\n2;2,");
    FileFollower reader;
    reader.open(path);
    reader.read(1 << 30);
    expectReadings(seriesOf(reader), {{1, 1.5}});
    EXPECT_EQ(reader.unfinishedLine(), 2);
    // A carriage return alone does not end the line; the reading appears with the line feed.
    appendFile("Result.csv", "5\r");
    reader.read(1 << 30);
    expectReadings(seriesOf(reader), {{1, 1.5}});
    appendFile("Result.csv", "\n");
    reader.read(1 << 30);
    expectReadings(seriesOf(reader), {{1, 1.5}, {2, 2.5}});
    // Zero stands for no unfinished line, as line numbers start at 1.
    EXPECT_EQ(reader.unfinishedLine(), 0);
    EXPECT_EQ(reader.skipped().count, 0);
}

// Reading a little at a time cuts lines at every place a chunk can end.
TEST_F(ResultFileReading, ReadsTheSameInSmallSteps) {
    QByteArray bytes;
    for (int i = 1; i <= 50; ++i)
        bytes += QByteArray::number(i) + ";" + QByteArray::number(i * 0.5, 'f', 2).replace('.', ',') + "\r\n";
    FileFollower reader;
    reader.open(writeFile("Result.csv", bytes));
    // The first lines are eight bytes long, which three does not divide, so the cuts move through
    // the line from one to the next. The assertion ends the test if a call reports nothing new at
    // the end of the file while readings are still lacking; without it the loop would never end.
    while (!reader.caughtUp() || seriesOf(reader).size() < 50)
        ASSERT_TRUE(reader.read(3) || !reader.caughtUp() || seriesOf(reader).size() == 50);
    ASSERT_EQ(seriesOf(reader).size(), 50);
    // The last line is "50;25,00", hence 25 here and two decimals below.
    EXPECT_DOUBLE_EQ(seriesOf(reader).valueAt(49), 25);
    EXPECT_EQ(reader.skipped().count, 0);
    EXPECT_EQ(valueFormatOf(reader).decimals, 2);
}

// A gigabyte without a line end is read through with a bounded buffer and counted as one line.
TEST_F(ResultFileReading, SkipsAGigabyteLine) {
    const QByteArray path = writeFile("Result.csv", "");
    extendWithAHole("Result.csv", qint64(1) << 30);
    appendFile("Result.csv", "\n7;7,5\r\n");
    FileFollower reader;
    reader.open(path);
    while (!reader.caughtUp())
        reader.read(64 << 20);
    expectReadings(seriesOf(reader), {{7, 7.5}});
    EXPECT_EQ(reader.skipped().firstNumbers, (std::vector<qint64>{1}));
    // Holding the line would have taken a gigabyte at the peak.
    EXPECT_LT(kestrova::testing::peakResidentKilobytes(), 256 * 1024);
}

// The size of a sparse file says nothing about its readings: memory follows what is read, and
// the hole is passed over rather than read through.
TEST_F(ResultFileReading, ReadsATerabyteSparseFileByWhatItHolds) {
    constexpr int Lines = 300000;
    QByteArray bytes;
    for (int i = 0; i < Lines; ++i)
        bytes += QByteArray::number(i) + ";1,5\r\n";
    const QByteArray path = writeFile("Result.csv", bytes);
    extendWithAHole("Result.csv", qint64(1) << 40);
    appendFile("Result.csv", "\n7;7,5\r\n");
    FileFollower reader;
    reader.open(path);
    while (!reader.caughtUp())
        reader.read(64 << 20);
    EXPECT_EQ(reader.problem(), FileProblem::None);
    EXPECT_EQ(seriesOf(reader).size(), Lines + 1);
    EXPECT_EQ(reader.skipped().firstNumbers, (std::vector<qint64>{Lines + 1}));
    // The limit is 256 MiB, a tiny part of the terabyte the file claims to hold.
    EXPECT_LT(kestrova::testing::peakResidentKilobytes(), 256 * 1024);
}

// More readings than the memory holds: the file is reported, the program goes on. The address
// space is capped to what the process holds now and a little more.
TEST_F(ResultFileReading, ReportsAFileWhoseReadingsDoNotFitInMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves the address space a cap would take away";
#else
    // Two million lines of four bytes make a file of 8 MB, well below the 24 MiB left under the
    // cap: it is the readings that do not fit.
    QByteArray bytes;
    for (int i = 0; i < 2000000; ++i)
        bytes += "1;1\n";
    const QByteArray path = writeFile("Result.csv", bytes);
    // Released before the process is measured, so that the test's own copy of the file is not
    // counted in the cap and does not become spare room later.
    bytes = {};
    FileFollower reader;
    reader.open(path);
    reader.read(1); // the buffers of the reader are in place before the cap
    QFile status(QStringLiteral("/proc/self/statm"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    // The first field of statm is the size of the address space in pages, the same quantity that
    // RLIMIT_AS limits; the page size turns it into bytes.
    const qint64 pages = status.readAll().split(' ').front().toLongLong();
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    struct rlimit capped = old;
    // Only the soft limit is lowered. The hard limit stays as it was, since a process without
    // privileges could not raise it again.
    capped.rlim_cur = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + (24 << 20));
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &capped), 0);
    // Nothing but read() runs under the cap, and the loop relies on caughtUp() becoming true after
    // a failure too. The limit is restored before the checks, whose messages need memory
    // themselves.
    while (!reader.caughtUp())
        reader.read(64 << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &old), 0);
    EXPECT_EQ(reader.problem(), FileProblem::OutOfMemory);
    // The readings taken before the memory ran out are dropped, not shown as if they were the
    // whole file.
    EXPECT_TRUE(seriesOf(reader).empty());
    EXPECT_FALSE(reader.read(64 << 20)) << "the same file is not read again";
#endif
}

TEST_F(ResultFileReading, ReadsAReplacedFileFromItsStart) {
    const QByteArray path = writeFile("Result.csv", "1;1,\r\n2;2,\r\n3;3,\r\n");
    FileFollower reader;
    reader.open(path);
    reader.read(1 << 30);
    const int generation = reader.generation();
    // A new file under the old name, as when a file is copied over it: another inode.
    ASSERT_TRUE(QFile::remove(QFile::decodeName(path)));
    // The new file is longer, 37 bytes against 18, so its size alone looks like an append. Reading
    // on from byte 18 would start in the middle of "20;20,". The bad first line shows that the
    // line numbers start again as well.
    writeFile("Result.csv", "bad\r\n10;10,\r\n20;20,\r\n30;30,\r\n40;40,\r\n");
    EXPECT_TRUE(reader.read(1 << 30));
    expectReadings(seriesOf(reader), {{10, 10}, {20, 20}, {30, 30}, {40, 40}});
    EXPECT_EQ(reader.skipped().firstNumbers, (std::vector<qint64>{1}));
    EXPECT_GT(reader.generation(), generation);
}

TEST_F(ResultFileReading, ReadsAFileCutShorterFromItsStart) {
    const QByteArray path = writeFile("Result.csv", "1;1,\r\n2;2,\r\n3;3,\r\n");
    FileFollower reader;
    reader.open(path);
    reader.read(1 << 30);
    // The same file emptied and written again.
    QFile file(QFile::decodeName(path));
    // ReadWrite opens the existing file without replacing it, so it stays the same inode and only
    // its size, 6 bytes after 18, tells that it was cut.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(0));
    ASSERT_EQ(file.write("9;9,\r\n"), 6);
    file.close();
    EXPECT_TRUE(reader.read(1 << 30));
    expectReadings(seriesOf(reader), {{9, 9}});
}

struct RewriteCase {
    const char* name;
    QByteArray before;
    QByteArray after;
};

// lines(2, "1,0") is "1;1,0\r\n2;1,0\r\n". Values of equal length give files of equal size, which
// the SameSize row needs.
QByteArray lines(int count, const char* value) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += QByteArray::number(i) + ";" + value + "\r\n";
    return bytes;
}

class ResultFileRewrites : public ResultFileFixture, public ::testing::WithParamInterface<RewriteCase> {};

// The same file written over from its start, as cp does: only the new content is shown.
TEST_P(ResultFileRewrites, ReadsAFileWrittenOverInPlaceFromItsStart) {
    const QByteArray path = writeFile("Result.csv", GetParam().before);
    FileFollower reader;
    reader.open(path);
    reader.read(1 << 30);
    const int generation = reader.generation();
    // Comparing the inodes makes sure that the rewrite is tested and not the replacement of a
    // file, which has a test of its own.
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    writeFile("Result.csv", GetParam().after);
    struct stat after {};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino) << "the file must stay the same one";
    EXPECT_TRUE(reader.read(1 << 30));
    // A second follower that has never seen the old content supplies the expected readings, so the
    // rows need not list them.
    FileFollower fresh;
    fresh.open(writeFile("expected.csv", GetParam().after));
    fresh.read(1 << 30);
    expectReadings(seriesOf(reader), readingsOf(seriesOf(fresh)));
    EXPECT_EQ(reader.skipped().count, 0);
    EXPECT_GT(reader.generation(), generation);
}

const RewriteCase rewriteCases[] = {
    {"Longer", lines(50, "1,0"), lines(200, "-2,0")},
    {"SameSize", lines(50, "1,0"), lines(50, "2,0")},
    {"SameStartOtherEnd", lines(50, "1,0"), lines(49, "1,0") + "50;3,0\r\n" + lines(10, "4,0")},
};

INSTANTIATE_TEST_SUITE_P(Rewrites, ResultFileRewrites, ::testing::ValuesIn(rewriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultFileReading, KeepsTheReadingsOfADeletedFileAndReadsItAgainWhenItReturns) {
    const QByteArray path = writeFile("Result.csv", "1;1,\r\n2;2,\r\n");
    FileFollower reader;
    reader.open(path);
    reader.read(1 << 30);
    ASSERT_TRUE(QFile::remove(QFile::decodeName(path)));
    // The first read after the removal returns true because the problem is new. The next one
    // returns false, as nothing has changed since.
    EXPECT_TRUE(reader.read(1 << 30));
    EXPECT_EQ(reader.problem(), FileProblem::Missing);
    expectReadings(seriesOf(reader), {{1, 1}, {2, 2}});
    EXPECT_FALSE(reader.read(1 << 30));
    writeFile("Result.csv", "5;5,\r\n");
    EXPECT_TRUE(reader.read(1 << 30));
    EXPECT_EQ(reader.problem(), FileProblem::None);
    // The readings kept while the file was missing give way to those of the new file; the two are
    // not joined.
    expectReadings(seriesOf(reader), {{5, 5}});
}

struct OrderCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the number of
    // lines is passed in for that reason.
    qint64 (*timeOfLine)(qint64 line, qint64 lines);
};

class ResultFileOrders : public ResultFileFixture, public ::testing::WithParamInterface<OrderCase> {};

// Readings from the past are merged into those held, which costs the held readings after them:
// whatever the order of the file, each reading may take part in only a few merges, not one per
// chunk read. The series' revision counts the merges into the past.
TEST_P(ResultFileOrders, MergesReadingsFromThePastOnlyAFewTimes) {
    constexpr qint64 Lines = 1000000;
    QByteArray bytes;
    for (qint64 i = 0; i < Lines; ++i)
        bytes += QByteArray::number(GetParam().timeOfLine(i, Lines)) + ";" + QByteArray::number(i) + "\n";
    FileFollower reader;
    reader.open(writeFile("Result.csv", bytes));
    reader.read(1);
    // Taken after a first read of a single byte, so that only the merges made from here on are
    // counted.
    const int revision = seriesOf(reader).revision();
    while (!reader.caughtUp())
        reader.read(1 << 30);
    const ReadingSeries& series = seriesOf(reader);
    ASSERT_EQ(series.size(), Lines);
    // The values are the line numbers: among equal times they must keep the file's order.
    for (qint64 i = 1; i < Lines; ++i) {
        // Times may repeat but not fall. Where two are equal, the values, being line numbers, must
        // rise, which fails if a merge puts later readings before earlier ones.
        ASSERT_LE(series.timeAt(i - 1), series.timeAt(i)) << "reading " << i;
        if (series.timeAt(i - 1) == series.timeAt(i)) {
            ASSERT_LT(series.valueAt(i - 1), series.valueAt(i)) << "reading " << i;
        }
    }
    // The sum of 0 to 999999 is 499999500000. A double holds it exactly, so a lost or doubled
    // reading with a value other than 0 would show.
    EXPECT_EQ(series.stats(0, Lines).sum, static_cast<double>(Lines) * (Lines - 1) / 2);
    // 1000000 / 65536 is about 15.3, which takes 4 doublings rounded up, so at most 6 merges are
    // allowed. Should each chunk cause a merge, the number would grow with the file's size and not
    // with its logarithm.
    const double doublings = std::ceil(std::log2(static_cast<double>(Lines) / (1 << 16)));
    EXPECT_LE(series.revision() - revision, 2 + doublings);
}

const OrderCase orderCases[] = {
    {"Rising",
     [](qint64 line, qint64) {
         return line;
     }},
    {"Falling",
     [](qint64 line, qint64 lines) {
         // Times run from 1000000 down to 1, so every line lies before all those already read.
         return lines - line;
     }},
    // Every time once, scattered over the file.
    {"Scattered",
     [](qint64 line, qint64 lines) {
         return (line * 7919) % lines;
     }},
    {"FallingWithEqualTimes",
     [](qint64 line, qint64 lines) {
         return (lines - line) / 3;
     }},
    {"ScatteredWithEqualTimes",
     [](qint64 line, qint64 lines) {
         // The remainder is taken before the division, so each time from 0 to 199999 occurs five
         // times, far apart in the file.
         return (line * 7919) % lines / 5;
     }},
};

INSTANTIATE_TEST_SUITE_P(Orders, ResultFileOrders, ::testing::ValuesIn(orderCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    const char* path; // relative to the test's folder
    FileProblem problem;
};

class ResultFileProblems : public ResultFileFixture, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(ResultFileProblems, NamesWhatIsWrong) {
    // The folder and the pipe are made for every row, also for those that do not use them; the
    // path in the row picks the one to open.
    ASSERT_EQ(::mkdir(pathOf("folder.csv").constData(), 0700), 0);
    ASSERT_EQ(::mkfifo(pathOf("pipe.csv").constData(), 0600), 0);
    FileFollower reader;
    reader.open(pathOf(GetParam().path));
    // A file that cannot be read still counts as news the first time, so read() returns true
    // although there are no readings.
    EXPECT_TRUE(reader.read(1 << 30));
    EXPECT_EQ(reader.problem(), GetParam().problem);
    // A follower with a problem must count as caught up, or the loops that read until then would
    // never end.
    EXPECT_TRUE(reader.caughtUp());
    EXPECT_TRUE(seriesOf(reader).empty());
}

// Nothing creates Result.csv or the folder nowhere, and both rows expect the same problem: a
// missing folder is not told apart from a missing file.
const ProblemCase problemCases[] = {
    {"Missing", "Result.csv", FileProblem::Missing},
    {"InMissingFolder", "nowhere/Result.csv", FileProblem::Missing},
    {"Folder", "folder.csv", FileProblem::NotAFile},
    // Opening a pipe for reading would wait for a writer for ever.
    {"NamedPipe", "pipe.csv", FileProblem::NotAFile},
};

INSTANTIATE_TEST_SUITE_P(Problems, ResultFileProblems, ::testing::ValuesIn(problemCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::plot
