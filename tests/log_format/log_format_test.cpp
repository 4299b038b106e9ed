/*
 * Checks the text form of a measurement log's header: column titles, the lines at the head of a
 * CSV file and the chunk of a WAV file. Most checks go round in a circle: a LogDescription is
 * written out, compared with the exact text, read into a fresh description and compared again. The
 * reader fills one LogDescription line by line, chosen by line number from 1, so what an earlier
 * line stored can decide whether a later one is accepted. The remaining checks feed single broken
 * lines and expect a particular HeaderProblem, telling an unknown version from unreadable text.
 */
#include "log_format/log_column_title.h"
#include "log_format/log_description.h"

#include <gtest/gtest.h>
#include <ostream>

namespace kestrova::log_format {
namespace {

// One title and its exact text, used in both directions: the text must come out of the title, and
// the same title out of the text.
struct TitleCase {
    LogColumnTitle title;
    const char* text;
};

// Named by its text, so that a case's test name stays the same from build to build.
void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.text;
}

class ColumnTitles : public ::testing::TestWithParam<TitleCase> {};

// Written and read back, a title keeps every part; a version-1 reader's unit (the last
// bracketed part) stays where it was.
TEST_P(ColumnTitles, ReadBackAsWritten) {
    const TitleCase& c = GetParam();
    const QString text = columnTitle(c.title);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    const auto read = parseColumnTitle(text);
    // The assertion must stop the test here, because the lines below dereference the optional
    // result.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->channel, c.title.channel);
    EXPECT_EQ(read->name, c.title.name);
    EXPECT_EQ(read->range, c.title.range);
    EXPECT_EQ(read->unit, c.title.unit);
}

// The cases put the form's own delimiters inside its parts. In "Канал 15 «T (печь)» [[0-5] V]
// (°C)" the range is "[0-5] V", inner brackets included. In "Канал 4 [±5 V] ((a)" the final
// parenthesis closes the title, which leaves "(a" as the unit, so a reader that paired parentheses
// would fail here.
INSTANTIATE_TEST_SUITE_P(
    LogFormat, ColumnTitles,
    ::testing::Values(TitleCase{{0, {}, "±10 V", "В"}, "Канал 0 [±10 V] (В)"},
                      TitleCase{{2, "Давление", "±10 V", "кПа"}, "Канал 2 «Давление» [±10 V] (кПа)"},
                      TitleCase{{15, "T (печь)", "[0-5] V", "°C"}, "Канал 15 «T (печь)» [[0-5] V] (°C)"},
                      // A unit with parentheses of its own is read whole.
                      TitleCase{{0, {}, "±10 V", "m(s)"}, "Канал 0 [±10 V] (m(s))"},
                      TitleCase{{3, "P (печь)", "[0-5] V", "мм (рт. ст.)"},
                                "Канал 3 «P (печь)» [[0-5] V] (мм (рт. ст.))"},
                      TitleCase{{4, {}, "±5 V", "(a"}, "Канал 4 [±5 V] ((a)"}));

// In order: no channel at all, a channel that is not a number, a missing unit, a name whose quote
// is not closed, and a unit with a square bracket in it. Brackets are accepted inside the range,
// as the cases above show, but not inside the unit.
TEST(LogFormat, TitlesNotOfTheFormAreRefused) {
    for (const char* text : {"Время (с)", "Канал x [±10 V] (В)", "Канал 0 [±10 V]", "Канал 0 «a [±10 V] (В)",
                             "Канал 0 [±10 V] (a]b)"})
        EXPECT_FALSE(parseColumnTitle(QString::fromUtf8(text))) << text;
}

// Names and units alike.
TEST(LogFormat, TitleTextsThatWouldBreakAFieldTheTitleOrItsShowingAreRefused) {
    // Exactly at the limit and so still accepted; one more letter is refused at the end of the
    // test.
    const QString longest(MaxTitleTextLength, u'ж');
    // Characters beyond the first 65536 count one each, though Qt holds them as two.
    QString clefs;
    // Each clef is a surrogate pair, so the string ends up with a size() of twice
    // MaxTitleTextLength. A length check on size() alone would wrongly refuse it.
    for (int i = 0; i < MaxTitleTextLength; ++i)
        clefs += QString::fromUtf8("\U0001D11E");
    for (const QString& text :
         {QStringLiteral("Давление"), QStringLiteral("T1 (печь)"), QStringLiteral("a b"),
          QStringLiteral("m(s)"), QStringLiteral("°C"), longest, clefs})
        EXPECT_TRUE(isTitleText(text)) << text.toStdString();
    // The semicolon separates fields in the header lines, and quotes and square brackets delimit
    // the parts of a title. A space is accepted inside a text, as in "a b", but not at its start
    // or alone.
    for (const char* text :
         {"", " ", "a;b", "a\r", "a\nb", "«a»", "a[1]", "b]", " a", "a\t", "a\x1B[0m", "a\x7F",
          // Direction marks, a zero-width no-break space, a tag, line and paragraph separators.
          "a\u202Eb", "\u200Fa", "a\uFEFFb", "a\U000E0041", "a\u2028b", "a\u2029b"})
        EXPECT_FALSE(isTitleText(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(isTitleText(longest + u'ж'));
    EXPECT_FALSE(isTitleText(clefs + u'ж'));
}

// The values are chosen to show losses: milliseconds in the start, a fraction in the rate, and a
// scale on the second column only, so the first keeps the defaults, gain 1 and offset 0.
LogDescription example() {
    LogDescription log;
    log.start = QDateTime(QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC);
    log.board = QStringLiteral("PCI-1713 I/O=E800H");
    log.rate = 1000.5;
    log.columns = {{QStringLiteral("Канал 0 [±10 V] (В)")},
                   {QStringLiteral("Канал 2 «Печь» [±10 V] (°C)"), 50, -1.25}};
    return log;
}

// Compares only what both forms carry. Gain and offset are left out because the CSV header does
// not hold them, and pacing and conversion times are checked by the callers. A failed ASSERT in
// here leaves this function only, not the calling test.
void expectSameHeader(const LogDescription& read, const LogDescription& written) {
    EXPECT_EQ(read.version, Version);
    EXPECT_EQ(read.start, written.start);
    EXPECT_EQ(read.board, written.board);
    EXPECT_EQ(read.rate, written.rate);
    ASSERT_EQ(read.columns.size(), written.columns.size());
    for (std::size_t c = 0; c < read.columns.size(); ++c)
        EXPECT_EQ(read.columns[c].title, written.columns[c].title);
}

TEST(LogFormat, CsvHeaderIsFiveLinesThatReadBack) {
    LogDescription paced = example();
    paced.pacing = QString::fromUtf8(BoardClockPacing.data());
    // The second argument is the decimal separator, so 1000.5 is written as "1000,5". The reader
    // is not told which one was used and has to accept both comma and point.
    const QByteArray text = headerText(paced, ',');
    EXPECT_EQ(
        text,
        QByteArray("kestrova-log;1\r\nНачало (UTC);2026-12-24T20:15:03.125Z\r\nПлата;PCI-1713 I/O=E800H\r\n"
                   "Частота (скан/с);1000,5;часы платы\r\n"
                   "Время (с);Канал 0 [±10 V] (В);Канал 2 «Печь» [±10 V] (°C)\r\n"));
    LogDescription read;
    const QList<QByteArray> lines = text.split('\n');
    // Splitting at the line feed leaves a carriage return on each line, which chopped(1) removes.
    // The split also yields an empty piece after the last line end, so the loop runs to
    // HeaderLines and not to lines.size().
    for (int i = 0; i < HeaderLines; ++i)
        ASSERT_EQ(readHeaderLine(i + 1, lines[i].chopped(1).toStdString(), read), HeaderProblem::None) << i;
    expectSameHeader(read, example());
    EXPECT_EQ(read.pacing, paced.pacing);
    // A file from before the pacing was named.
    ASSERT_EQ(readHeaderLine(4, "Частота (скан/с);64", read), HeaderProblem::None);
    EXPECT_EQ(read.rate, 64);
    EXPECT_EQ(read.pacing, QString());
}

// The chunk also keeps each column's scale; a pad of zeros after it is no line.
TEST(LogFormat, WavChunkReadsBackWithTheScales) {
    const QByteArray text = wavChunkText(example());
    EXPECT_TRUE(text.contains("Частота (скан/с);1000.5\r\n"));
    // A scale line holds the column's number counted from 1, then gain and offset; the time column
    // is not counted.
    EXPECT_TRUE(text.endsWith("Масштаб;1;1;0\r\nМасштаб;2;50;-1.25\r\n"));
    LogDescription read;
    // toStdString() goes by size, so the three zero bytes do reach the reader.
    ASSERT_EQ(readWavChunk((text + QByteArray(3, '\0')).toStdString(), read), HeaderProblem::None);
    expectSameHeader(read, example());
    EXPECT_EQ(read.columns[1].gain, 50);
    EXPECT_EQ(read.columns[1].offset, -1.25);
    EXPECT_EQ(read.columns[0].gain, 1);
}

// When within its scan each value was converted rides on the rate's line, after the pacing,
// in either form; files that do not say read as before.
TEST(LogFormat, ConversionTimesReadBackInEitherForm) {
    LogDescription timed = example();
    timed.pacing = QString::fromUtf8(BoardClockPacing.data());
    timed.conversions = ConversionTimes{0.00125, {0, 7}};
    const QByteArray text = headerText(timed, ',');
    EXPECT_TRUE(text.contains("\r\nЧастота (скан/с);1000,5;часы платы;Интервал преобразований (с);0,00125;"
                              "Номер преобразования;0;7\r\n"));
    const auto expectTimes = [&](const LogDescription& read) {
        expectSameHeader(read, timed);
        EXPECT_EQ(read.pacing, timed.pacing);
        ASSERT_TRUE(read.conversions);
        // Exact comparison is sound: the decimal text 0.00125 parses to the same double as the
        // literal.
        EXPECT_EQ(read.conversions->intervalSeconds, 0.00125);
        EXPECT_EQ(read.conversions->places, (std::vector<int>{0, 7}));
    };
    LogDescription read;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < HeaderLines; ++i)
        ASSERT_EQ(readHeaderLine(i + 1, lines[i].chopped(1).toStdString(), read), HeaderProblem::None) << i;
    expectTimes(read);
    LogDescription fromChunk;
    ASSERT_EQ(readWavChunk(wavChunkText(timed).toStdString(), fromChunk), HeaderProblem::None);
    expectTimes(fromChunk);

    for (const char* older : {"Частота (скан/с);64", "Частота (скан/с);64;часы платы"}) {
        ASSERT_EQ(readHeaderLine(4, older, read), HeaderProblem::None) << older;
        EXPECT_EQ(read.rate, 64);
        EXPECT_FALSE(read.conversions) << older;
    }
}

// In order: the interval's key without a value, no conversion numbers, an interval that is not a
// number, a negative interval, a negative conversion number, and a wrong key.
TEST(LogFormat, BrokenConversionTimesAreRefused) {
    for (const char* line :
         {"Частота (скан/с);64;часы платы;Интервал преобразований (с)",
          "Частота (скан/с);64;часы платы;Интервал преобразований (с);0.1",
          "Частота (скан/с);64;часы платы;Интервал преобразований (с);x;Номер преобразования;0",
          "Частота (скан/с);64;часы платы;Интервал преобразований (с);-1;Номер преобразования;0",
          "Частота (скан/с);64;часы платы;Интервал преобразований (с);0;Номер преобразования;-1",
          "Частота (скан/с);64;часы платы;Интервал;0;Номер преобразования;0"}) {
        LogDescription read;
        EXPECT_EQ(readHeaderLine(4, line, read), HeaderProblem::Unreadable) << line;
    }
    // A conversion for each value column, no more and no fewer.
    LogDescription read;
    ASSERT_EQ(
        readHeaderLine(
            4, "Частота (скан/с);64;часы платы;Интервал преобразований (с);0;Номер преобразования;0", read),
        HeaderProblem::None);
    EXPECT_EQ(readHeaderLine(5, "Время (с);Канал 0 [±10 V] (В);Канал 1 [±10 V] (В)", read),
              HeaderProblem::Unreadable);
}

TEST(LogFormat, HeadersOfAnotherVersionOrBrokenAreRefused) {
    LogDescription read;
    EXPECT_EQ(readHeaderLine(1, "kestrova-log;2", read), HeaderProblem::UnknownVersion);
    EXPECT_EQ(readHeaderLine(1, "kestrova-log;x", read), HeaderProblem::Unreadable);
    EXPECT_EQ(readHeaderLine(4, "Частота (скан/с);0", read), HeaderProblem::Unreadable);
    EXPECT_EQ(readHeaderLine(5, "Время (с)", read), HeaderProblem::Unreadable);
    QByteArray text = wavChunkText(example());
    // The log has two columns, so a scale for column 3 belongs to none. The replacement changes
    // text in place.
    EXPECT_EQ(readWavChunk(text.replace("Масштаб;2;", "Масштаб;3;").toStdString(), read),
              HeaderProblem::Unreadable);
    EXPECT_EQ(readWavChunk("kestrova-log;1\r\n", read), HeaderProblem::Unreadable);
}

// Each of the five lines takes only its own key; a line that does not is no log of ours.
TEST(LogFormat, EachHeaderLineRefusesAnotherForm) {
    const struct {
        const char* fault;
        int number;
        const char* text;
        HeaderProblem problem;
    } cases[] = {
        {"another program's mark", 1, "other-log;1", HeaderProblem::Unreadable},
        {"the mark without its separator", 1, "kestrova-log1", HeaderProblem::Unreadable},
        {"a version with more after its digits", 1, "kestrova-log;1x", HeaderProblem::Unreadable},
        {"no version", 1, "kestrova-log;", HeaderProblem::Unreadable},
        {"the board's line in the start's place", 2, "Плата;PCI-1713", HeaderProblem::Unreadable},
        {"a start time that cannot be read costs nothing", 2, "Начало (UTC);вчера", HeaderProblem::None},
        {"the start's line in the board's place", 3, "Начало (UTC);2026-12-24T20:15:03.125Z",
         HeaderProblem::Unreadable},
        {"an empty board name is a name", 3, "Плата;", HeaderProblem::None},
        {"titles without the time column", 5, "Канал 0;Канал 1", HeaderProblem::Unreadable},
        {"a line after the five", 6, "Время (с);Канал 0", HeaderProblem::Unreadable},
        {"a line before the first", 0, "kestrova-log;1", HeaderProblem::Unreadable},
    };
    // A fresh description for each row keeps one case from influencing the next, and shows that a
    // line can be judged without those before it.
    for (const auto& row : cases) {
        LogDescription read;
        EXPECT_EQ(readHeaderLine(row.number, row.text, read), row.problem) << row.fault;
    }
    // What the lines read is kept.
    LogDescription read;
    // The version is stored even though it is refused, so a caller can name it.
    ASSERT_EQ(readHeaderLine(1, "kestrova-log;7", read), HeaderProblem::UnknownVersion);
    EXPECT_EQ(read.version, 7);
    ASSERT_EQ(readHeaderLine(2, "Начало (UTC);вчера", read), HeaderProblem::None);
    EXPECT_FALSE(read.start.isValid());
    // Only the first semicolon separates here; the rest of the line, "PCI-1713;I/O", is the
    // board's name.
    ASSERT_EQ(readHeaderLine(3, "Плата;PCI-1713;I/O", read), HeaderProblem::None);
    EXPECT_EQ(read.board, QStringLiteral("PCI-1713;I/O"));
    ASSERT_EQ(readHeaderLine(5, "Время (с);a;b", read), HeaderProblem::None);
    // Three fields give two columns, since the time column is required but not stored.
    ASSERT_EQ(read.columns.size(), 2u);
    EXPECT_EQ(read.columns[1].title, QStringLiteral("b"));
}

} // namespace
} // namespace kestrova::log_format
