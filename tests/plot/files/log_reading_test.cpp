#include "followed_file.h"
#include "log_columns.h"
#include "log_file_writer.h"
#include "result_file_fixture.h"
#include "support/printing.h"

#include <gtest/gtest.h>

namespace kestrova::plot {
namespace {

using testing::LogFileWriter;
using testing::recordingOf;
using testing::ResultFileFixture;
using testing::seriesOf;

const QStringList documentColumns{"Канал 0 [±10 V] (В)", "Канал 1 [0-5 V] (В)", "Канал 2 [±10 V] (°C)",
                                  "Канал 2 [±10 V] (В)"};

class LogReading : public ResultFileFixture {
protected:
    // The file read to its end as the window reads it; finish() as a batch picture does.
    void read(const QByteArray& bytes, bool finish = true) {
        file_.open(writeFile("run.csv", bytes));
        do
            file_.read(1 << 20);
        while (!file_.caughtUp());
        if (finish)
            file_.readWhole();
    }

    const LogRecording& recording() const { return recordingOf(file_); }

    FileFollower file_;
};

// The example of the format's description, scan by scan.
TEST_F(LogReading, TakesEachColumnWithItsNameUnitAndWayOfWriting) {
    LogFileWriter log(documentColumns, 1000);
    log.scan({0.1235, 2.5012, 21.5, 0.43}).scan({0.124, 2.5012, 21.5, 0.43}).gap(1500);
    log.scan({0.131, 2.5007, 21.6, 0.432});
    QByteArray bytes = log.bytes();
    bytes.replace("21,5000", "21,5").replace("21,6000", "21,6"); // a scaled column with one decimal
    read(bytes);
    ASSERT_TRUE(recording().started());
    EXPECT_EQ(file_.problem(), FileProblem::None);
    EXPECT_EQ(file_.skipped().count, 0);
    EXPECT_TRUE(seriesOf(file_).empty());
    const log_format::LogDescription& header = recording().description();
    EXPECT_EQ(header.rate, 1000);
    EXPECT_EQ(header.board, QStringLiteral("PCI-1713 I/O=E800H"));
    EXPECT_EQ(header.start, QDateTime(QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC));
    ASSERT_EQ(recording().columnCount(), 4);
    QStringList titles;
    QStringList units;
    for (const log_format::ColumnDescription& column : header.columns) {
        titles << column.title;
        units << shownColumn(column.title).unit;
    }
    EXPECT_EQ(titles, documentColumns);
    EXPECT_EQ(units, QStringList({"В", "В", "°C", "В"}));
    ASSERT_EQ(recording().size(), 3);
    // The scan after the gap is the last one's plus N + 1; its time is not read but worked out.
    EXPECT_EQ(recording().scanNumber(2), 1502);
    EXPECT_DOUBLE_EQ(recording().timeAt(2), 1.502);
    EXPECT_EQ(recording().runEnd(0), 2);
    EXPECT_EQ(recording().runEnd(2), 3);
    EXPECT_EQ(recording().column(0).at(1), 0.124f);
    EXPECT_EQ(recording().column(2).at(2), 21.6f);
    EXPECT_EQ(recording().format(0).separator, ',');
    EXPECT_EQ(recording().format(0).decimals, 4);
    EXPECT_EQ(recording().format(2).decimals, 1);
}

struct LogCase {
    const char* name;
    QByteArray bytes;
    qsizetype scans;
    std::vector<qint64> skippedLines;
    FileProblem problem = FileProblem::None;
};

LogFileWriter twoScans(char decimalPoint = ',') {
    LogFileWriter log({"Канал 0 [±10 V] (В)", "Канал 1 [±10 V] (В)"}, 100, decimalPoint);
    return std::move(log.scan({1.5, -2.25}).scan({1.75, -2.5}));
}

QByteArray manyChannels() {
    QStringList columns;
    std::vector<double> values;
    for (int c = 0; c < 40; ++c) {
        columns << QStringLiteral("Канал %1 [±10 V] (В)").arg(c);
        values.push_back(c * 0.25);
    }
    LogFileWriter log(columns, 1000);
    return log.scan(values).scan(values).bytes();
}

const LogCase logCases[] = {
    {"DecimalPoint", twoScans('.').bytes(), 2, {}},
    // The logger ends every line it finishes; a crash leaves the last one without its end.
    {"LastLineCutShortIsNoScan", twoScans().bytes() + "0,02;1,5", 2, {}},
    {"LinesOfNoScanAreSkippedByNumber",
     twoScans().bytes() + "x;y\r\n0,03;1,0\r\n0,04;1;2;3\r\n\r\n0,05;1;nan\r\n",
     2,
     {8, 9, 10, 11, 12}},
    // A scaled value past a single's range, as the logger writes it: the line's other values stay.
    {"ValuePastTheSingleRange",
     twoScans().bytes() + "0,02;2000000000000000000000000000000000000000;1\r\n0,03;1;-1e39\r\n",
     4,
     {}},
    {"GapBeforeTheFirstScan", LogFileWriter({"Канал 0 [±10 V] (В)"}, 10).gap(7).scan({1}).bytes(), 1, {}},
    // Longer than a result file's longest line.
    {"LinesOfManyChannels", manyChannels(), 2, {}},
    // A line that starts as a scan but cannot be read is a lost scan, not the end of the log.
    {"UnreadableScanLineIsSkipped", twoScans().bytes() + "0,02;1,0;zz\r\n0,03;1;2\r\n", 3, {8}},
    {"GapsPastTheLargestScanNumberAreRefused",
     LogFileWriter({"Канал 0 [±10 V] (В)"}, 10)
         .scan({1})
         .gap(qint64(1) << 52)
         .gap(qint64(1) << 52)
         .scan({2})
         .bytes(),
     0,
     {},
     FileProblem::TooManyScans},
    {"UnknownVersionIsRefused",
     twoScans().headerLine(1, "kestrova-log;2").bytes(),
     0,
     {},
     FileProblem::UnknownLogVersion},
    {"RateWithItsPacing", twoScans().headerLine(4, "Частота (скан/с);100;часы компьютера").bytes(), 2, {}},
    {"RateOfZero", twoScans().headerLine(4, "Частота (скан/с);0").bytes(), 0, {}, FileProblem::BadLogHeader},
    {"RateOfZeroWithItsPacing",
     twoScans().headerLine(4, "Частота (скан/с);0;часы платы").bytes(),
     0,
     {},
     FileProblem::BadLogHeader},
    {"RateWhoseTimesOverflow",
     twoScans().headerLine(4, "Частота (скан/с);1e-300").bytes(),
     0,
     {},
     FileProblem::BadLogHeader},
    {"HeaderLinesOutOfOrder",
     twoScans().headerLine(3, "Частота (скан/с);100").bytes(),
     0,
     {},
     FileProblem::BadLogHeader},
    {"ColumnsWithoutTheTime",
     twoScans().headerLine(5, "Канал 0 (В);Канал 1 (В)").bytes(),
     0,
     {},
     FileProblem::BadLogHeader},
};

class LogFiles : public LogReading, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogFiles, ReadsTheScansAndSkipsTheRest) {
    const LogCase& c = GetParam();
    read(c.bytes);
    EXPECT_EQ(file_.problem(), c.problem);
    EXPECT_EQ(recording().size(), c.scans);
    EXPECT_EQ(file_.skipped().firstNumbers, c.skippedLines);
    EXPECT_TRUE(seriesOf(file_).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, LogFiles, ::testing::ValuesIn(logCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The header's rate and the scans' values are numbers of one grammar: a text is taken in both
// places or in neither.
TEST_F(LogReading, RateAndValuesAreNumbersOfOneGrammar) {
    const char* const texts[] = {"250",  "250.5", "250,5", "2.5e2", "2.5e+2", ".5",   "5.",    " 250",
                                 "250 ", "+250",  "\t250", "inf",   "nan",    "0x1F", "2,5,0", "1e400"};
    for (const char* text : texts) {
        read(twoScans().headerLine(4, QByteArray("Частота (скан/с);") + text).bytes());
        const bool rate = file_.problem() == FileProblem::None;
        read(twoScans().bytes() + "0,02;" + text + ";1\r\n");
        const bool value = recording().size() == 3;
        EXPECT_EQ(rate, value) << "«" << text << "» as a rate " << rate << ", as a value " << value;
    }
}

// A value with an exponent, as a file edited by hand may hold it, keeps the decimals it writes
// out, as the readout shows them.
TEST_F(LogReading, ValuesWithAnExponentKeepTheDecimalsTheyWriteOut) {
    const struct {
        const char* text;
        char separator;
        int decimals;
    } cases[] = {
        {"1,5e-3", ',', 4}, {"2.5E+2", '.', 0}, {"1e5", 0, 0}, {"12.25e1", '.', 1}, {"-7,5E-1", ',', 2}};
    for (const auto& c : cases) {
        read(LogFileWriter({"Канал 0 [±10 V] (В)"}, 100).bytes() + "0;" + c.text + "\r\n");
        ASSERT_EQ(recording().size(), 1) << c.text;
        EXPECT_EQ(recording().format(0).separator, c.separator) << c.text;
        EXPECT_EQ(recording().format(0).decimals, c.decimals) << c.text;
    }
}

// A scan's time follows from its line: the scans after an unreadable one keep their times, and
// the line is not drawn across the lost scan.
TEST_F(LogReading, UnreadableScanLineIsALostScanNotAShift) {
    read(twoScans().bytes() + "0,02;1,0;zz\r\n0,03;1;2\r\n");
    ASSERT_EQ(recording().size(), 3);
    EXPECT_EQ(recording().scanNumber(2), 3);
    EXPECT_DOUBLE_EQ(recording().timeAt(2), 0.03);
    EXPECT_EQ(recording().runEnd(0), 2);
    EXPECT_EQ(recording().gaps(), 0) << "the lost scan is counted with the skipped lines, not as a gap line";
}

// Every gap line is one gap: at the start, at the end, and two in a row.
TEST_F(LogReading, EveryGapLineCountsAsAGap) {
    LogFileWriter log({"Канал 0 [±10 V] (В)"}, 10);
    read(log.gap(3).scan({1}).gap(1).gap(2).scan({2}).gap(5).bytes());
    ASSERT_EQ(recording().size(), 2);
    EXPECT_EQ(recording().gaps(), 4);
    EXPECT_EQ(recording().scanNumber(0), 3);
    EXPECT_EQ(recording().scanNumber(1), 7);
}

// The name shown writes the driver's range in Russian letters, one way beside every unit.
TEST(LogColumnNames, WriteTheRangeInRussianLetters) {
    const std::pair<QString, QString> cases[] = {
        {"Канал 0 [±10 V] (В)", "Канал 0 [±10 В] (В)"},
        {"Канал 1 [±500 mV] (В)", "Канал 1 [±500 мВ] (В)"},
        {"Канал 2 [0-5 V] (мА)", "Канал 2 [0-5 В] (мА)"},
        // A scaled channel's range is its input's, in the same letters.
        {"Канал 3 [±10 V] (°C)", "Канал 3 [±10 В] (°C)"},
        {"Канал 3 «Печь» [±10 V] (m(s))", "Канал 3 «Печь» [±10 В] (m(s))"},
        {"Канал 6 [4-20 mA] (%)", "Канал 6 [4-20 мА] (%)"},
        // A label shortened to fit the driver's field.
        {"Канал 7 [-0.625..0.625V] (В)", "Канал 7 [-0.625..0.625В] (В)"},
        // Only the range is touched, and only its units.
        {"Канал 4 [Vref ±10 V] (В)", "Канал 4 [Vref ±10 В] (В)"},
        {"Канал 8 «V» [±10 V] (V)", "Канал 8 «V» [±10 В] (V)"},
        {"Канал 9 [0-1 ext] (В)", "Канал 9 [0-1 ext] (В)"},
        {"Канал 5 (В)", "Канал 5 (В)"},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(shownColumn(title).name, name) << title.toStdString();
}

TEST_F(LogReading, ValuesOfEitherSeparatorAreTheSinglesWritten) {
    read(twoScans('.').bytes());
    ASSERT_EQ(recording().size(), 2);
    EXPECT_EQ(recording().column(1).at(0), -2.25f);
    EXPECT_EQ(recording().format(1).separator, '.');
    EXPECT_EQ(recording().timeAt(1), 0.01);
}

} // namespace
} // namespace kestrova::plot
