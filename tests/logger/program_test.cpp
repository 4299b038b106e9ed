#include "program_fixture.h"
#include "qt_print.h"
#include "support/small_file_system.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kestrova::logger::testing {
namespace {

// Only the summary on stderr: no progress line when stderr is no terminal.
void expectSummaryOnly(const Finished& finished) {
    // One line end together with the fixed beginning rules out any further message; a CR would
    // betray a progress line.
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
    EXPECT_TRUE(err.startsWith(QStringLiteral("kestrova-log: записано сканов: ")))
        << finished.err.constData();
    EXPECT_FALSE(err.contains(u'\r'));
}

class LogProgramTest : public LogProgram {
protected:
    // Runs before each test on a new fixture object, so folders and file numbers start afresh. A
    // test that configures again only moves configPath to a newer file.
    void SetUp() override { configure(rampBoard()); }
};

TEST_F(LogProgramTest, CountedRunWritesTheHeaderAndExactScansIntoLogCsv) {
    const Finished finished = run({"-c", "0-2", "-f", "64", "-n", "4"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    expectSummaryOnly(finished);
    EXPECT_TRUE(QString::fromUtf8(finished.err).contains(QStringLiteral("записано сканов: 4 в Log.csv")));
    const QStringList file = lines(QStringLiteral("Log.csv"));
    ASSERT_EQ(file.size(), 9);
    EXPECT_EQ(file[0], "kestrova-log;1");
    EXPECT_TRUE(file[1].startsWith(QStringLiteral("Начало (UTC);")));
    const QDateTime start = QDateTime::fromString(file[1].section(u';', 1), Qt::ISODateWithMs);
    EXPECT_TRUE(start.isValid() && start.timeSpec() == Qt::UTC) << file[1].toStdString();
    EXPECT_LE(qAbs(start.secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(
        file.mid(2),
        (QStringList{
            "Плата;PCI-1713 I/O=E800H",
            // The stand-in converts the channels of a scan at one instant.
            "Частота (скан/с);64;часы платы;Интервал преобразований (с);0;Номер преобразования;0;1;2",
            "Время (с);Канал 0 [±10 V] (В);Канал 1 [±10 V] (В);Канал 2 [±10 V] (В)", "0;0;2.5;-1.25",
            "0.015625;0.015625;2.5;-1.25", "0.03125;0.03125;2.5;-1.25", "0.046875;0.046875;2.5;-1.25"}));
}

TEST_F(LogProgramTest, DefaultNamesNeverOverwriteAnEarlierFile) {
    ASSERT_EQ(run({"-n", "1", "-q"}).status, 0);
    const QByteArray first = contents(QStringLiteral("Log.csv"));
    // The default name is taken now, so this run goes to Log_1.csv: five heading lines and two
    // scans make 7.
    ASSERT_EQ(run({"-n", "2", "-q"}).status, 0);
    EXPECT_EQ(contents(QStringLiteral("Log.csv")), first);
    EXPECT_EQ(lines(QStringLiteral("Log_1.csv")).size(), 7);
    // A name given with -o is not renumbered but refused. The file still has 7 lines afterwards; a
    // new one-scan file would have 6.
    const Finished named = run({"-n", "1", "-o", "Log_1.csv"});
    EXPECT_EQ(named.status, 1);
    EXPECT_TRUE(QString::fromUtf8(named.err).contains(QStringLiteral("уже есть")));
    EXPECT_EQ(lines(QStringLiteral("Log_1.csv")).size(), 7);
}

TEST_F(LogProgramTest, StandardOutputTakesTheFileAndNoLogCsvIsMade) {
    // No channels are given, so the lines hold the time and channel 0 alone.
    const Finished finished = run({"-n", "2", "-f", "64", "-o", "-", "--decimal-point"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    EXPECT_TRUE(finished.out.startsWith("kestrova-log;1\r\n"));
    EXPECT_TRUE(finished.out.endsWith("\r\n0.015625;0.015625\r\n")) << finished.out.constData();
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// A Russian locale writes decimal commas, --decimal-point points; the header's rate too.
TEST_F(LogProgramTest, RegionalDecimalSeparatorUnlessDecimalPoint) {
    // Set in the test's own process: prepare() copies that environment into each child and leaves
    // an LC_ALL it finds there. It is removed again before the first ASSERT, so a failure cannot
    // carry the Russian locale into later tests.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    const Finished comma = run({"-n", "2", "-f", "64", "-o", "comma.csv"});
    const Finished point = run({"-n", "2", "-f", "64", "-o", "point.csv", "--decimal-point"});
    qunsetenv("LC_ALL");
    ASSERT_EQ(comma.status, 0) << comma.err.constData();
    EXPECT_EQ(lines(QStringLiteral("comma.csv")).last(), "0,015625;0,015625");
    EXPECT_EQ(lines(QStringLiteral("point.csv")).last(), "0.015625;0.015625");
}

TEST_F(LogProgramTest, DurationCountsScansOfTheDeviceClock) {
    // The duration becomes a count of scans: 0.25 s at 64 scans/s is 16, numbered 0 to 15, so the
    // last is at 15/64 = 0.234375 s. The count would differ from run to run if the computer's
    // clock ended it.
    const Finished finished = run({"-t", "0.25s", "-f", "64", "-o", "t.csv"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    const QStringList file = lines(QStringLiteral("t.csv"));
    EXPECT_EQ(file.size(), 5 + 16);
    EXPECT_EQ(file.last(), "0.234375;0.234375");
}

// 3 scans/s is no whole divisor of the stand-in's 10 MHz pacer: its nearest step is used and said.
TEST_F(LogProgramTest, RateTheDeviceSetsIsUsedAndStated) {
    const Finished finished = run({"-n", "2", "-f", "3", "-o", "r.csv"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_TRUE(err.startsWith(
        QStringLiteral("kestrova-log: плата не даёт 3 скан/с; частота 3.00000030000003 скан/с")))
        << finished.err.constData();
    const QStringList file = lines(QStringLiteral("r.csv"));
    EXPECT_EQ(
        file[3],
        "Частота (скан/с);3.00000030000003;часы платы;Интервал преобразований (с);0;Номер преобразования;0");
    EXPECT_EQ(file.last(), "0.3333333;0.3333333");
    // A second of it is the 3 scans a user counts, not the 4 that fit at the device's rate.
    const Finished second = run({"-f", "3", "-t", "1", "-o", "t.csv"});
    ASSERT_EQ(second.status, 0) << second.err.constData();
    EXPECT_EQ(lines(QStringLiteral("t.csv")).size(), 5 + 3);
}

TEST_F(LogProgramTest, RangesByLabelOrPlacePerChannel) {
    // A range is given by its label, where case and spaces do not matter and "+-" stands for "±",
    // or by its place in the board's list counted from 0. Without a channel in front it holds for
    // all chosen channels; with one, the channels not named keep the range at place 0, as channel
    // 0 does in the last row.
    const struct {
        QStringList range;
        const char* columns;
    } rows[] = {
        {{"-r", "0-5v"}, "Время (с);Канал 0 [0-5 V] (В);Канал 1 [0-5 V] (В)"},
        {{"--range=1"}, "Время (с);Канал 0 [0-5 V] (В);Канал 1 [0-5 V] (В)"},
        {{"-r", "0:+-10 V,1:0-5 V"}, "Время (с);Канал 0 [±10 V] (В);Канал 1 [0-5 V] (В)"},
        {{"-r", "1:1"}, "Время (с);Канал 0 [±10 V] (В);Канал 1 [0-5 V] (В)"},
    };
    int n = 0;
    for (const auto& row : rows) {
        // Each row needs a file name of its own, because an existing file is refused.
        const QString name = QStringLiteral("range%1.csv").arg(++n);
        const Finished finished = run(QStringList{"-c", "0,1", "-n", "1", "-o", name} + row.range);
        ASSERT_EQ(finished.status, 0) << finished.err.constData();
        EXPECT_EQ(lines(name)[4], row.columns) << row.range.join(u' ').toStdString();
    }
}

// The card lists ±5 V first. Without -r the widest range is taken; values cut at a range's end
// are named in the summary, channel by channel.
TEST_F(LogProgramTest, DefaultRangeIsTheWidestAndTheSummaryNamesValuesAtItsEnds) {
    configure("device 0 \"PCI-1713 I/O=E800H\"\n"
              "  channels 32 16\n"
              "  gain 0 \"\\xB15 V\" -5 5\n"
              "  gain 4 \"\\xB110 V\" -10 10\n"
              "  gain 16 \"0-10 V\" 0 10\n"
              "  signal 0 constant 7\n"
              "  signal 1 constant -12\n"
              "  signal * constant 1\n");
    const Finished widest = run({"-c", "0-2", "-f", "1000", "-n", "20", "-o", "widest.csv"});
    ASSERT_EQ(widest.status, 0) << widest.err.constData();
    EXPECT_EQ(lines(QStringLiteral("widest.csv"))[4],
              "Время (с);Канал 0 [±10 V] (В);Канал 1 [±10 V] (В);Канал 2 [±10 V] (В)");
    EXPECT_TRUE(widest.err.endsWith("; у края диапазона (не измерения): канал 1 - 20 значений\n"))
        << widest.err.constData();

    const Finished cut = run({"-c", "0-2", "-r", "0:±5V", "-f", "1000", "-n", "20", "-o", "cut.csv"});
    ASSERT_EQ(cut.status, 0) << cut.err.constData();
    EXPECT_TRUE(cut.err.endsWith("; у края диапазона (не измерения): канал 0 - 20 значений, "
                                 "канал 1 - 20 значений\n"))
        << cut.err.constData();
    const Finished within = run({"-c", "2", "-f", "1000", "-n", "20", "-o", "within.csv"});
    EXPECT_FALSE(within.err.contains("у края диапазона")) << within.err.constData();
}

TEST_F(LogProgramTest, BoardByNumberOrPartOfItsName) {
    const struct {
        QStringList board;
        const char* name;
        const char* line;
    } rows[] = {
        {{"--board", "1713"}, "PCI-1713 I/O=E800H", "0;0"},
        {{"-d", "0"}, "PCI-1713 I/O=E800H", "0;0"},
    };
    for (const auto& row : rows) {
        const Finished finished = run(row.board + QStringList{"-n", "1", "-o", "-"});
        ASSERT_EQ(finished.status, 0) << finished.err.constData();
        EXPECT_TRUE(finished.out.contains("\r\nПлата;" + QByteArray(row.name) + "\r\n"))
            << row.board.join(u' ').toStdString();
        EXPECT_TRUE(finished.out.endsWith("\r\n" + QByteArray(row.line) + "\r\n"))
            << row.board.join(u' ').toStdString();
    }
}

TEST_F(LogProgramTest, ScaledChannelInItsUnitWithItsVoltsKept) {
    // The scale is factor, offset and unit: 0.015625 V × 1000 - 5 = 10.625 мВ. The kept volts
    // follow directly after the scaled column, and channel 1, which has no scale, keeps its single
    // column.
    const Finished finished =
        run({"-c", "0,1", "-f", "64", "-n", "2", "--scale", "0:1000:-5:мВ", "--keep-volts", "-o", "s.csv"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    const QStringList file = lines(QStringLiteral("s.csv"));
    EXPECT_EQ(file.mid(4),
              (QStringList{"Время (с);Канал 0 [±10 V] (мВ);Канал 0 [±10 V] (В);Канал 1 [±10 V] (В)",
                           "0;-5;0;2.5", "0.015625;10.625;0.015625;2.5"}));
}

// Channel 0 reads its time: it crosses 0.25 V rising at scan 16 and 0.5 V at scan 32.
TEST_F(LogProgramTest, StartWithPreTriggerAndStopAtCrossings) {
    // Scans 14 to 32 are written: two before the start crossing at scan 16, then 17 up to and
    // including the stop crossing at scan 32. Times count from the first scan written, not from
    // the crossing, so scan 14 is at 0 s with 14/64 = 0.21875 V, scan 16 at 2/64 s and scan 32 at
    // 18/64 = 0.28125 s.
    const Finished finished = run({"-f", "64", "--start-when", "0:rising:0.25", "--pre-trigger", "2",
                                   "--stop-when", "0:rising:0.5", "-o", "c.csv"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    const QStringList body = lines(QStringLiteral("c.csv")).mid(5);
    ASSERT_EQ(body.size(), 2 + 17);
    EXPECT_EQ(body.first(), "0;0.21875");
    EXPECT_EQ(body[2], "0.03125;0.25");
    EXPECT_EQ(body.last(), "0.28125;0.5");
}

// Scaled units: 10 × V crosses 2.5 rising at scan 16 too; a falling crossing never comes.
TEST_F(LogProgramTest, ConditionsInScaledUnits) {
    // The threshold is compared after scaling: 10 × 16/64 = 2.5 at scan 16, and 2.65625 one scan
    // later. Compared in volts it would be met only at scan 160, and the first value written would
    // be 25.
    const Finished finished =
        run({"-f", "64", "-n", "2", "--scale", "0:10:0:x", "--start-when", "0:rising:2.5", "-o", "-"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    EXPECT_TRUE(finished.out.endsWith("\r\n0;2.5\r\n0.015625;2.65625\r\n")) << finished.out.constData();
}

TEST_F(LogProgramTest, DelayComesBeforeTheFirstScan) {
    // Taken before the launch, so the difference holds the delay plus the program's own start-up.
    // Only the lower bound is checked, as start-up time varies with the machine.
    const QDateTime launched = QDateTime::currentDateTimeUtc();
    const Finished finished = run({"--delay", "0.4", "-n", "1", "-o", "d.csv"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    const QDateTime start =
        QDateTime::fromString(lines(QStringLiteral("d.csv"))[1].section(u';', 1), Qt::ISODateWithMs);
    EXPECT_GE(launched.msecsTo(start), 400);
}

TEST_F(LogProgramTest, OverrunWritesAGapGoesOnAndEndsWithStatus3) {
    // Ten scans arrive, then five are lost.
    configure(rampBoard("stream-overrun 10 5\n"));
    const Finished finished = run({"-f", "64", "-n", "20", "-o", "o.csv"});
    ASSERT_EQ(finished.status, 3) << finished.err.constData();
    EXPECT_TRUE(
        QString::fromUtf8(finished.err).contains(QStringLiteral("ПОТЕРЯНО сканов при переполнении: 5")))
        << finished.err.constData();
    const QStringList body = lines(QStringLiteral("o.csv")).mid(5);
    // Lost scans count towards -n: 10 written, 5 lost and 5 more written make the 20 asked for,
    // with one line for the gap.
    ASSERT_EQ(body.size(), 10 + 1 + 5);
    EXPECT_EQ(body[9], "0.140625;0.140625");
    // The gap line gives the number lost and the time of the first lost scan, 10/64 = 0.15625 s.
    // Later scans keep their true times, so the next is scan 15 at 15/64 = 0.234375 s and not scan
    // 10.
    EXPECT_EQ(body[10], "Пропущено сканов;5;с (с);0.15625");
    EXPECT_EQ(body[11], "0.234375;0.234375");
    EXPECT_EQ(body.last(), "0.296875;0.296875");
}

// Scans lost before the start crossing are none of the file's: it is whole, and the status says so.
TEST_F(LogProgramTest, OverrunBeforeTheStartIsSaidButTheFileIsWhole) {
    configure(rampBoard("stream-overrun 10 5\n"));
    const Finished finished = run({"-f", "64", "-n", "3", "--start-when", "0:rising:0.25", "-o", "-"});
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    EXPECT_TRUE(finished.out.endsWith("\r\n0;0.25\r\n0.015625;0.265625\r\n0.03125;0.28125\r\n"))
        << finished.out.constData();
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_TRUE(err.contains(QStringLiteral("потерь нет (до условия начала потеряно сканов: 5")))
        << finished.err.constData();
}

// A stop that fails once every scan is in keeps the run's end: the summary, then what failed.
TEST_F(LogProgramTest, StopThatFailsAfterTheLastScanKeepsTheSummary) {
    configure(rampBoard("fail KST_StreamStop 1 2003 \"Board does not stop\"\n"));
    const Finished finished = run({"-f", "64", "-n", "3", "-o", "s.csv"});
    EXPECT_EQ(finished.status, 0) << finished.err.constData();
    const QStringList err = QString::fromUtf8(finished.err).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(err.size(), 2) << finished.err.constData();
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("kestrova-log: записано сканов: 3 в s.csv")));
    EXPECT_EQ(err[1],
              QStringLiteral("kestrova-log: все сканы записаны, но сбор не останавливается: Board does "
                             "not stop (ошибка драйвера 2003)"));
    EXPECT_EQ(lines(QStringLiteral("s.csv")).size(), 5 + 3);
}

// The driver's names go into the header as fields: one that would break a field or a line is refused.
TEST_F(LogProgramTest, DriverTextsThatWouldBreakTheHeaderAreRefused) {
    const struct {
        const char* config;
        const char* says;
    } rows[] = {
        {"device 0 \"PCI;1713\"\n  channels 4 4\n  gain 4 \"\\xB110 V\"\n",
         "kestrova-log: название платы «PCI;1713» содержит «;» или конец строки и не может стоять в "
         "заголовке "
         "файла\n"},
        {"device 0 \"PCI-1713\"\n  channels 4 4\n  gain 4 \"10 V\\x0D\\x0A-5\"\n",
         "kestrova-log: название диапазона «10 V\\r\\n-5» содержит «;» или конец строки и не может стоять в "
         "заголовке файла\n"},
    };
    for (const auto& row : rows) {
        configure(row.config);
        const Finished finished = run({"-n", "1", "-o", "h.csv"});
        EXPECT_EQ(finished.status, 1) << row.config;
        EXPECT_EQ(QString::fromUtf8(finished.err), QString::fromUtf8(row.says));
        EXPECT_FALSE(QFile::exists(workFile(QStringLiteral("h.csv"))));
    }
}

// Names are shown as they are, every byte told apart, nothing acting on the terminal.
TEST_F(LogProgramTest, FileNamesAreShownLosslesslyWithControlsVisible) {
    const struct {
        QByteArray name;
        const char* shown;
    } rows[] = {
        {"a\nb\x1b[31m.csv", "«a\\nb\\x1B[31m.csv»"},
        {"\xff\xfe.csv", "«\\xFF\\xFE.csv»"},
        {"журнал.csv", "«журнал.csv»"},
    };
    for (const auto& row : rows) {
        // An existing file of that name makes the message name it.
        const int existing =
            ::open((QFile::encodeName(work.path()) + '/' + row.name).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(existing, 0);
        ::close(existing);
        // The name's bytes as they are, past QProcess's own encoding of arguments.
        QString quoted;
        for (const char byte : row.name)
            quoted += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar(u'0'));
        QProcess program;
        prepare(program);
        program.start(QStringLiteral("bash"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec '" KESTROVA_LOG_PROGRAM "' -n 1 -o $'%1'").arg(quoted)});
        ASSERT_TRUE(program.waitForStarted());
        const Finished finished = collect(program, 30);
        EXPECT_EQ(finished.status, 1);
        const QString err = QString::fromUtf8(finished.err);
        EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
        EXPECT_FALSE(err.contains(u'\x1b'));
        EXPECT_TRUE(err.contains(QString::fromUtf8(row.shown))) << finished.err.constData();
    }
}

TEST_F(LogProgramTest, DriverFailureDuringTheRunKeepsTheLinesBefore) {
    configure(rampBoard("fail KST_StreamRead 3+ 2001 \"A/D conversion overrun\"\n"));
    // Neither a count nor a duration is given, so it is the driver's failure that ends this run.
    const Finished finished = run({"-f", "64", "-o", "f.csv"});
    EXPECT_EQ(finished.status, 1);
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_EQ(err.count(u'\n'), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("A/D conversion overrun"))) << finished.err.constData();
    // How many scans came before the failure is left open: the heading must be there, and lines()
    // checks that the last line is whole.
    EXPECT_GE(lines(QStringLiteral("f.csv")).size(), 5);
}

TEST_F(LogProgramTest, RefusedStartLeavesNoFile) {
    const struct {
        const char* operation;
        const char* says;
    } rows[] = {
        {"KST_StreamStart", "сбор не запускается"},
        {"KST_StreamGetInfo", "драйвер не говорит, как идёт сбор"},
        {"KST_StreamGetConversions", "драйвер не говорит, когда преобразует каналы скана"},
    };
    for (const auto& row : rows) {
        configure(rampBoard(QByteArray("fail ") + row.operation + " 1 2002 \"Scan rate too high\"\n"));
        const Finished finished = run({"-f", "64"});
        EXPECT_EQ(finished.status, 1);
        EXPECT_EQ(QString::fromUtf8(finished.err),
                  QStringLiteral("kestrova-log: %1: Scan rate too high (ошибка драйвера 2002)\n")
                      .arg(QString::fromUtf8(row.says)));
        EXPECT_TRUE(QDir(work.path()).isEmpty()) << row.operation;
    }
}

// Whatever the run adds to the header, it stays within the bound: what could take it past is
// refused before any file is made.
TEST_F(LogProgramTest, HeaderPastItsBoundIsRefusedBeforeAnyFile) {
    QStringList arguments{"-c", "0-31", "-n", "1", "--keep-volts"};
    // The longest names in the widest characters, and scales of a double's tiniest steps, which
    // take hundreds of digits written out in full.
    const QString name = QString::fromUtf8("\U0001D11E").repeated(40);
    for (int c = 0; c < 32; ++c)
        arguments << "--name" << QStringLiteral("%1:").arg(c) + name << "--scale"
                  << QStringLiteral("%1:1e-300:1e-300:мм рт. ст.").arg(c);
    const Finished finished = run(arguments);
    EXPECT_EQ(finished.status, 2);
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
    EXPECT_TRUE(err.contains(QStringLiteral("заголовок журнала занял бы"))) << finished.err.constData();
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

TEST_F(LogProgramTest, ExitStatusAndOneLineForWhatIsWrong) {
    const struct {
        QStringList arguments;
        int status;
        const char* says;
    } rows[] = {
        {{"--bogus"}, 2, "неизвестный ключ --bogus"},
        {{"-c", "40"}, 2, "нет канала 40: есть 0-31"},
        {{"-r", "9V"}, 2, "нет диапазона «9V»"},
        {{"-d", "7"}, 2, "платы «7» нет"},
        {{"-d", "PCI-9999"}, 2, "платы «PCI-9999» нет"},
        {{"-d", "o"}, 2, "«o» подходит к нескольким платам"},
        {{"-o", "missing/x.csv", "-n", "1"}, 1, "не удалось создать файл «missing/x.csv»"},
        // A range's place past any number is no place, not the first one.
        {{"-r", "18446744073709551616"}, 2, "нет диапазона «18446744073709551616»"},
        {{"-r", "0:99999999999999999999"}, 2, "нет диапазона «99999999999999999999»"},
        // The demo board cannot measure, as in the window program.
        {{"-d", "3"}, 2, "плата 3 «Advantech DEMO Board» не может измерять: демонстрационная плата"},
        {{"--board=DEMO"}, 2, "не может измерять: демонстрационная плата"},
    };
    for (const auto& row : rows) {
        const Finished finished = run(row.arguments);
        EXPECT_EQ(finished.status, row.status) << row.arguments.join(u' ').toStdString();
        const QString err = QString::fromUtf8(finished.err);
        EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
        EXPECT_TRUE(err.startsWith(QStringLiteral("kestrova-log: ")) &&
                    err.contains(QString::fromUtf8(row.says)))
            << finished.err.constData();
    }
    EXPECT_TRUE(QDir(work.path()).isEmpty()) << "a refused run left a file";
}

TEST_F(LogProgramTest, HelpVersionAndListOnStandardOutput) {
    const Finished help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--start-when"));
    const Finished version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("kestrova-log 1."));
    const Finished list = run({"--list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(QString::fromUtf8(list.out), QStringLiteral("Плата 0: PCI-1713 I/O=E800H\n"
                                                          "  каналы: 0-31 (32)\n"
                                                          "  каналы подряд (0-2 и т. п.): по таймеру платы\n"
                                                          "  место  код  диапазон\n"
                                                          "      0    4  ±10 V\n"
                                                          "      1   17  0-5 V\n"
                                                          "Плата 3: Advantech DEMO Board\n"
                                                          "  демонстрационная плата\n"));
}

// The stand-in's own boards: one that measures through its modules cannot be chosen.
TEST_F(LogProgramTest, BoardWithModulesIsListedButNotChosen) {
    // Drops the ramp board that SetUp configured; prepare() passes on the empty path.
    configPath.clear();
    const Finished list = run({"--list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(
        list.out.endsWith("Плата 2: COM1 <ADAM-4000>\n"
                          "  модули (сами не измеряют): ADAM-4017 Address=01H, ADAM-4018 Address=02H\n"))
        << list.out.constData();
    // A board that exists but cannot measure ends with status 2, like one that is not there.
    const Finished chosen = run({"-d", "2", "-n", "1"});
    EXPECT_EQ(chosen.status, 2);
    EXPECT_EQ(QString::fromUtf8(chosen.err),
              QStringLiteral("kestrova-log: плата 2 «COM1 <ADAM-4000>» не может измерять\n"));
}

// A board that does not open says so in the list; the others are listed and can be used.
TEST_F(LogProgramTest, BoardThatDoesNotOpenIsListedWithItsProblem) {
    // The failure hits the first board opened, board 0. The list still ends with status 0 and goes
    // on to board 3.
    configure(rampBoard("fail DRV_DeviceOpen 1 101 \"Board busy\"\n"));
    const Finished list = run({"--list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(list.out.startsWith(
        "Плата 0: PCI-1713 I/O=E800H\n  не открывается: Board busy (ошибка драйвера 101)\n"
        "Плата 3: Advantech DEMO Board\n"))
        << list.out.constData();
}

TEST_F(LogProgramTest, MissingDriverLibraryIsOneLineAndStatus1) {
    // The program alone in a folder, the stand-in out of reach.
    QTemporaryDir alone;
    const Finished finished = runCopyIn(alone);
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(
        QString::fromUtf8(finished.err)
            .startsWith(QStringLiteral("kestrova-log: библиотека драйвера libadsapi32.so не найдена")))
        << finished.err.constData();
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// A library that is there but cannot be loaded is not called missing.
TEST_F(LogProgramTest, BrokenDriverLibraryIsToldFromAMissingOne) {
    QTemporaryDir folder;
    QFile broken(folder.filePath(QStringLiteral("libadsapi32.so")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library\n");
    broken.close();
    const Finished finished = runCopyIn(folder);
    expectFailedInOneLine(
        finished, QStringLiteral("kestrova-log: библиотека драйвера libadsapi32.so не загружается: "));
}

// A driver library that lacks an operation is refused in one line naming it; one of single
// readings only is told apart as one that cannot stream, and named by its file.
TEST_F(LogProgramTest, DriverLibraryWithoutAnOperationIsRefusedByName) {
    struct Row {
        const char* library;
        const char* start;
        const char* operation;
        bool namesTheFile;
    };
    const Row rows[] = {
        {SINGLE_READINGS_DRIVER, "kestrova-log: библиотека драйвера не умеет собирать сканы по часам платы: ",
         "KST_StreamGetVersion", true},
        {PARTIAL_DRIVER, "kestrova-log: в библиотеке драйвера нет операции: ", "DRV_DeviceGetList", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.library);
        QTemporaryDir folder;
        const QString library = folder.filePath(QStringLiteral("libadsapi32.so"));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(row.library), library));
        const Finished finished = runCopyIn(folder);
        EXPECT_EQ(finished.status, 1);
        const QString err = QString::fromUtf8(finished.err);
        EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(row.start))) << finished.err.constData();
        EXPECT_TRUE(err.contains(QString::fromUtf8(row.operation))) << finished.err.constData();
        EXPECT_EQ(err.contains(library), row.namesTheFile) << finished.err.constData();
        EXPECT_TRUE(QDir(work.path()).isEmpty());
    }
}

// On a terminal the progress line shows (rewritten in place with CR), and is gone with -q.
TEST_F(LogProgramTest, ProgressLineOnlyOnATerminalAndNotWithQuiet) {
    const auto onTerminal = [&](const QString& options) {
        QProcess script;
        // script(1) gives the program a terminal of its own; its output is what that terminal showed.
        prepare(script);
        script.start(QStringLiteral("script"),
                     {"-qfec", QStringLiteral(KESTROVA_LOG_PROGRAM " -f 200 -t 2 ") + options, "/dev/null"});
        EXPECT_TRUE(script.waitForStarted());
        return collect(script, 30);
    };
    const Finished shown = onTerminal(QStringLiteral("-o shown.csv"));
    EXPECT_EQ(shown.status, 0) << shown.out.constData();
    const QString text = QString::fromUtf8(shown.out);
    EXPECT_GE(text.count(QStringLiteral("\r0:00:0")), 3) << shown.out.constData();
    EXPECT_LE(text.count(QStringLiteral("\r0:00:0")), 10) << "more than 4 a second";
    // The rate shows from the first second on; the second second gives it lines enough on a
    // loaded machine.
    EXPECT_TRUE(text.contains(QStringLiteral(" скан/с  потеряно 0  "))) << shown.out.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("kestrova-log: записано сканов: 400 в shown.csv")));
    // Neither with -q nor in between the file's own lines on the terminal.
    for (const char* options : {"-q -o quiet.csv", "-o -"}) {
        const Finished quiet = onTerminal(QString::fromLatin1(options));
        EXPECT_EQ(quiet.status, 0);
        EXPECT_FALSE(QString::fromUtf8(quiet.out).contains(QStringLiteral("\r0:00:0")))
            << quiet.out.constData();
    }
}

// Each signal ends a continuous run in order: the scans read are written, the summary printed.
TEST_F(LogProgramTest, TerminationSignalsEndTheRunInOrder) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const QString name = QStringLiteral("signal%1.csv").arg(signal);
        QProcess program;
        // The run has no end of its own, so a signal that was ignored would show as status -1 when
        // collect() gives up after 10 s.
        start(program, {"-c", "0-3", "-f", "1000", "-o", name});
        // Waits for scans in the file before signalling; otherwise the signal could arrive while
        // the program is still starting.
        ASSERT_TRUE(grows(program, name, 2000)) << signal;
        ::kill(static_cast<pid_t>(program.processId()), signal);
        const Finished finished = collect(program, 10);
        EXPECT_EQ(finished.status, 0) << signal << finished.err.constData();
        expectSummaryOnly(finished);
        EXPECT_TRUE(QString::fromUtf8(finished.err).contains(QStringLiteral("остановлено сигналом")));
        const QStringList body = lines(name).mid(5);
        // Guards the loop below, which would pass on an empty list. Scan i must be at i/1000 s, so
        // a lost, doubled or reordered scan fails at its own line.
        ASSERT_GT(body.size(), 10);
        // Every scan is there, one after the other.
        for (qsizetype i = 0; i < body.size(); ++i)
            ASSERT_EQ(body[i].section(u';', 0, 0).toDouble(), static_cast<double>(i) / 1000)
                << body[i].toStdString();
    }
}

// The pre-trigger's memory grows with the scans held, not with the number allowed.
TEST_F(LogProgramTest, PreTriggerMemoryGrowsWithTheScansHeld) {
    QProcess program;
    start(program,
          {"-f", "100", "--pre-trigger", "134217728", "--start-when", "0:rising:1000", "-o", "p.csv"});
    QThread::msleep(1000);
    QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmRSS:");
    ASSERT_GE(at, 0);
    const qint64 residentKb =
        text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLongLong();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(collect(program, 10).status, 0);
    // 512 MB if the whole ring were taken at the start.
    EXPECT_LT(residentKb, 100 * 1024);
}

// Written as it arrives: at a rate whose lines take seconds to fill a buffer of any size the
// file grows anyway, and a kill leaves whole lines, the last one perhaps cut and no scan.
TEST_F(LogProgramTest, SigkillLeavesEveryLineBeforeTheLastWhole) {
    QProcess program;
    start(program, {"-c", "0-7", "-f", "1000", "-o", "k.csv"});
    // 64 KiB of these lines is more than a thousand scans, over a second of running.
    ASSERT_TRUE(grows(program, QStringLiteral("k.csv"), 64LL * 1024));
    program.kill();
    program.waitForFinished();
    // Read with contents() and not lines(), which would report the cut last line that is allowed
    // here.
    QByteArray text = contents(QStringLiteral("k.csv"));
    const qsizetype lastEnd = text.lastIndexOf("\r\n");
    // Keeps everything up to and including the last CR LF, dropping a line cut by the kill.
    text.truncate(lastEnd + 2);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GT(lines.size(), 1000);
    // Starts after the heading and leaves out the empty piece behind the last line end. The time
    // and eight channels make nine fields, so 8 semicolons; a line torn in the middle would have
    // fewer or a wrong time.
    for (qsizetype i = 5; i + 1 < lines.size(); ++i) {
        ASSERT_EQ(lines[i].count(';'), 8) << "line " << i << ": " << lines[i].constData();
        ASSERT_EQ(lines[i].left(lines[i].indexOf(';')).toDouble(), static_cast<double>(i - 5) / 1000)
            << lines[i].constData();
    }
}

TEST_F(LogProgramTest, FullDiskStopsWithOneLineKeepingWholeLines) {
    kestrova::testing::SmallFileSystem disk(512LL * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().constData();
    const QString path = disk.path() + QStringLiteral("/full.csv");
    const Finished finished = run({"-c", "0-3", "-f", "100000", "-o", path});
    expectFailedInOneLine(finished, QStringLiteral("kestrova-log: диск заполнен: запись в «"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ASSERT_GT(text.size(), 256 * 1024);
    EXPECT_TRUE(text.endsWith("\r\n"));
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 5; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines[i].count(';'), 4) << "line " << i;
}

} // namespace
} // namespace kestrova::logger::testing
