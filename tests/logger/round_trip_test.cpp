#include "log_columns.h"
#include "plot/followed_file.h"
#include "program_fixture.h"
#include "qt_print.h"

#include <QFile>
#include <QRegularExpression>

namespace kestrova::logger::testing {
namespace {

using plot::LogRecording;

class LogRoundTrip : public LogProgram, public ::testing::WithParamInterface<const char*> {
protected:
    // Lost: 5 scans from scan 10 on, 2 from scan 30 on.
    void SetUp() override { configure(rampBoard("stream-overrun 10 5\nstream-overrun 30 2\n")); }

    // The file read to its end by the plot's own reader, as its window reads it.
    void readBack(const QString& name) {
        file.open(QFile::encodeName(workFile(name)));
        do
            file.read(1 << 20);
        while (!file.caughtUp());
        ASSERT_EQ(file.problem(), plot::FileProblem::None);
    }

    plot::FileFollower file;
};

// What kestrova-log writes on the stand-in, the plot reads back: every value, every time and
// every gap as the logger counted them, in either form.
TEST_P(LogRoundTrip, PlotReadsBackWhatTheLoggerCounted) {
    const QString name = QStringLiteral("rt.") + QString::fromLatin1(GetParam());
    const Finished finished =
        run({"-c", "0-2", "-f", "64", "-n", "40", "--name", "1:Опора", "--scale", "2:50:1:°C", "-o", name});
    ASSERT_EQ(finished.status, 3) << finished.err.constData();
    const QRegularExpressionMatch counted =
        QRegularExpression(
            QStringLiteral("записано сканов: (\\d+) .*ПОТЕРЯНО сканов при переполнении: (\\d+) "
                           "\\(пропусков: (\\d+)\\)"))
            .match(QString::fromUtf8(finished.err));
    ASSERT_TRUE(counted.hasMatch()) << finished.err.constData();
    const qsizetype written = counted.captured(1).toLongLong();
    const qint64 lost = counted.captured(2).toLongLong();
    const qint64 gaps = counted.captured(3).toLongLong();
    EXPECT_EQ(written, 33);
    EXPECT_EQ(lost, 7);

    readBack(name);
    const LogRecording& log = plot::testing::recordingOf(file);
    ASSERT_TRUE(log.started());
    EXPECT_EQ(log.description().rate, 64);
    EXPECT_EQ(log.description().board, QStringLiteral("PCI-1713 I/O=E800H"));
    ASSERT_EQ(log.columnCount(), 3);
    EXPECT_EQ(log.description().columns[1].title, QStringLiteral("Канал 1 «Опора» [±10 V] (В)"));
    EXPECT_EQ(plot::shownColumn(log.description().columns[2].title).unit, QStringLiteral("°C"));
    ASSERT_EQ(log.size(), written);
    EXPECT_EQ(log.gaps(), gaps);
    // Scan numbers run along the device's time line: the lost ones are the gaps between runs.
    qint64 missing = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        const qint64 scan = log.scanNumber(i);
        missing = scan - i;
        EXPECT_EQ(log.timeAt(i), double(scan) / 64) << i;
        // Channel 0 reads its own time in volts; channel 2 is -1.25 V scaled.
        ASSERT_EQ(log.column(0).at(i), float(double(scan) / 64)) << i;
        ASSERT_EQ(log.column(1).at(i), 2.5f) << i;
        ASSERT_EQ(log.column(2).at(i), float(50 * -1.25 + 1)) << i;
    }
    EXPECT_EQ(missing, lost);
    EXPECT_EQ(log.scanNumber(9), 9);
    EXPECT_EQ(log.scanNumber(10), 15);
    EXPECT_EQ(log.runEnd(0), 10);
}

// The longest names and units the logger takes, in the widest characters, on every channel of
// the card, each scaled and with its volts: the plot reads every title back whole, units with
// parentheses of their own among them.
TEST_P(LogRoundTrip, LongestNamesAndUnitsOnEveryChannelReadBackWhole) {
    const QString name = QStringLiteral("titles.") + QString::fromLatin1(GetParam());
    // A character of four bytes in UTF-8, the most a character takes.
    const QString wide = QString::fromUtf8("\U0001D11E");
    QStringList arguments{"-c", "0-31", "-f", "64", "-n", "3", "--keep-volts", "-o", name};
    QStringList units;
    for (int c = 0; c < 32; ++c) {
        const QString unit = QStringLiteral("мм(%1)").arg(c, 2, 10, QChar(u'0')) + wide.repeated(34);
        units.append(unit);
        arguments << "--name" << QStringLiteral("%1:").arg(c) + wide.repeated(40) << "--scale"
                  << QStringLiteral("%1:2:0:").arg(c) + unit;
    }
    const Finished finished = run(arguments);
    ASSERT_EQ(finished.status, 0) << finished.err.constData();

    readBack(name);
    const LogRecording& log = plot::testing::recordingOf(file);
    ASSERT_EQ(log.columnCount(), 64);
    for (int c = 0; c < 32; ++c) {
        const QString& scaled = log.description().columns[std::size_t(2 * c)].title;
        EXPECT_EQ(scaled,
                  QStringLiteral("Канал %1 «%2» [±10 V] (%3)").arg(c).arg(wide.repeated(40), units[c]));
        EXPECT_EQ(plot::shownColumn(scaled).unit, units[c]);
        EXPECT_EQ(plot::shownColumn(log.description().columns[std::size_t(2 * c + 1)].title).unit,
                  QStringLiteral("В"));
    }
    EXPECT_EQ(log.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(LogForms, LogRoundTrip, ::testing::Values("csv", "wav"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace kestrova::logger::testing
