/*
 * Writes logs of three channels through the logger's own CSV and WAV writers and checks what the
 * plot window makes of them. The helpers build the writer, the description and the scans, and
 * writeLog joins them into a finished log with one gap. One test runs once for each form, another
 * compares both forms of the same log scan by scan, and the last keeps a WAV writer open while the
 * window follows its file. Scan numbers divided by the rate of 1000 give the times in seconds that
 * the tests use.
 */
#include "csv_log_writer.h"
#include "followed_file.h"
#include "log_options.h"
#include "plot_window_fixture.h"
#include "wav_log_writer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <array>
#include <charconv>
#include <cmath>

namespace kestrova::plot {
namespace {

using testing::recordingOf;

using logger::LogForm;

std::unique_ptr<logger::LogWriter> writerFor(LogForm form, const QByteArray& path) {
    // The three sources stand in the same order as the columns of threeChannels and the volts of
    // writeScans, so all three change together.
    std::vector<logger::ColumnSource> columns{{0}, {1}, {2}};
    logger::LogFile file = logger::LogFile::create(path);
    if (form == LogForm::Wav)
        return std::make_unique<logger::WavLogWriter>(std::move(file), std::move(columns));
    return std::make_unique<logger::CsvLogWriter>(std::move(file), std::move(columns), '.');
}

log_format::LogDescription threeChannels() {
    log_format::LogDescription log;
    // The start has milliseconds, so comparing the two forms' starts also notices when just one of
    // them drops the fraction.
    log.start = QDateTime(QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC);
    log.board = QStringLiteral("PCI-1713 I/O=E800H");
    log.rate = 1000;
    // The range is written with a Latin V but the unit with a Cyrillic В; the trace names expected
    // below have the Cyrillic letter in both places.
    log.columns = {{QStringLiteral("Канал 0 [±10 V] (В)")},
                   {QStringLiteral("Канал 1 «Печь» [±10 V] (В)")},
                   {QStringLiteral("Канал 2 [±10 V] (В)")}};
    return log;
}

// Three channels at levels 0, 3 and 6 V with a slow wave.
void writeScans(logger::LogWriter& writer, std::int64_t first, std::int64_t count) {
    for (std::int64_t i = first; i < first + count; ++i) {
        // One period is about 1571 scans (2π / 0.004). The wave stays within ±1 V, so the channels
        // keep to -1..1, 2..4 and 5..7 V and their traces never cross.
        const auto wave = float(std::sin(double(i) * 0.004));
        const float volts[] = {wave, 3 + wave, 6 + wave};
        writer.scan(i, volts);
    }
}

// The same log written by the logger in either form, read in the real window.
class LogFormsWindow : public testing::PlotWindowFixture, public ::testing::WithParamInterface<LogForm> {
protected:
    // Needs a test parameter, so only a TEST_P may call it; the TEST_F tests name their files
    // themselves.
    const char* name() const { return GetParam() == LogForm::Wav ? "run.wav" : "run.csv"; }
    // 1000 scans, 300 lost, 1000 scans.
    void writeLog(const char* file, LogForm form) {
        auto writer = writerFor(form, pathOf(file));
        writer->begin(threeChannels());
        writeScans(*writer, 0, 1000);
        // The lost scans are numbers 1000 to 1299, so the next block has to start at 1300.
        writer->gap(300, 1000);
        writeScans(*writer, 1300, 1000);
        writer->finish();
    }
    QStringList traceNames() const {
        QStringList names;
        for (const PlotTrace& trace : plot()->picture().traces)
            names << trace.name;
        return names;
    }
};

// Traces named with the channel's name, the gap, lanes, the readout and cursors alike.
TEST_P(LogFormsWindow, TracesLanesReadoutAndCursorsOfEitherForm) {
    writeLog(name(), GetParam());
    show(name());
    // The range in the unit's letters.
    EXPECT_EQ(traceNames(),
              QStringList({"Канал 0 [±10 В] (В)", "Канал 1 «Печь» [±10 В] (В)", "Канал 2 [±10 В] (В)"}));
    // The heading counts the 2000 scans stored, not the 2300 numbers they span.
    EXPECT_EQ(window_->files().heading(QLocale::c()),
              QString::fromUtf8(name()) +
                  QStringLiteral(" — сканов: 2000, каналов: 3, 1000 скан/с, пропусков: 1"));
    ASSERT_TRUE(window_->files().extent());
    // The last scan is number 1300 + 999 = 2299, which at 1000 scans a second lies at 2.299 s.
    EXPECT_DOUBLE_EQ(window_->files().extent()->last, 2.299);
    for (int t = 0; t < 3; ++t)
        EXPECT_GT(pixelsOf(t), 200) << "trace " << t;
    const LogRecording& log = recordingOf(follower_);
    // Indexes run on without a break while scan numbers jump: the first run ends before index
    // 1000, and that index holds scan 1300.
    EXPECT_EQ(log.runEnd(0), 1000) << "the gap is not bridged";
    EXPECT_EQ(log.scanNumber(1000), 1300);

    const QPointF at(layout().xOf(0.5), layout().plotArea.center().y());
    QMouseEvent move(QEvent::MouseMove, at, plot()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers the move before it returns, so the readout can be checked without
    // waiting.
    QApplication::sendEvent(plot(), &move);
    // Scan 500's values (the nearest to 0.5 s) in their shortest form, as the logger writes the CSV form.
    const qsizetype scan = 500;
    // Each call of shortest reuses this buffer, which works because fromLatin1 copies the digits
    // into a string of its own.
    std::array<char, 32> digits{};
    const auto shortest = [&](int column) {
        // Without a precision, to_chars gives the fewest digits that read back as the same value.
        // It writes no terminating zero, so the length comes from end.ptr.
        const auto end = std::to_chars(digits.begin(), digits.end(), log.column(column).at(scan),
                                       std::chars_format::fixed);
        return QString::fromLatin1(digits.data(), end.ptr - digits.data());
    };
    EXPECT_TRUE(label("readout").endsWith(
        QStringLiteral("t = 0.5 с · Канал 0 [±10 В] (В): %1 В · Канал 1 «Печь» [±10 "
                       "В] (В): %2 В · Канал 2 [±10 В] (В): %3 В")
            .arg(shortest(0), shortest(1), shortest(2))))
        << label("readout").toStdString();

    QTest::keyClick(plot(), Qt::Key_L);
    // The layout is that of the last paint, so the lanes can be counted only after a repaint.
    plot()->repaint();
    EXPECT_EQ(layout().lanes.size(), 3u);
    const int y = int(layout().lanes[0].area.center().y());
    // The cursors go to 0.2 s and 1.7 s, one on each side of the gap between 1.0 s and 1.3 s.
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPoint(int(layout().xOf(0.2)), y));
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPoint(int(layout().xOf(1.7)), y));
    ASSERT_EQ(plot()->cursors().size(), 2u);
    EXPECT_EQ(label("measurements").count(u'\n'), 3) << "a line for each trace";
}

// The last argument names each run by its form, so a failure shows Csv or Wav instead of an index.
INSTANTIATE_TEST_SUITE_P(LogForms, LogFormsWindow, ::testing::Values(LogForm::Csv, LogForm::Wav),
                         [](const auto& info) { return info.param == LogForm::Wav ? "Wav" : "Csv"; });

// The two forms of one log beside each other show the same traces over the same times.
TEST_F(LogFormsWindow, WavBesideCsvOfTheSameLog) {
    writeLog("run.csv", LogForm::Csv);
    writeLog("run.wav", LogForm::Wav);
    show("run.csv");
    // The answer has to be in place before the action is triggered, since that is when the file is
    // asked for.
    dialogs_.openAnswer = QFile::decodeName(pathOf("run.wav"));
    action("addFile")->trigger();
    // Three traces of each file make six; the added file's traces come last, from index 3 on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot()->picture().traces.size() == 6; }));
    EXPECT_EQ(traceNames().mid(3),
              QStringList({"run.wav: Канал 0 [±10 В] (В)", "run.wav: Канал 1 «Печь» [±10 В] (В)",
                           "run.wav: Канал 2 [±10 В] (В)"}));
    const ShownFiles& files = window_->files();
    ASSERT_EQ(files.count(), 2);
    const LogRecording& csv = recordingOf(files.file(0));
    const LogRecording& wav = recordingOf(files.file(1));
    // Equal sizes come first because the loop uses the CSV recording's indexes on both.
    ASSERT_EQ(wav.size(), csv.size());
    for (qsizetype i = 0; i < csv.size(); ++i) {
        ASSERT_EQ(wav.scanNumber(i), csv.scanNumber(i)) << i;
        // The values are compared exactly, so neither form may round what the other keeps.
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(wav.column(c).at(i), csv.column(c).at(i)) << i << " " << c;
    }
    EXPECT_EQ(wav.description().rate, csv.description().rate);
    EXPECT_EQ(wav.description().start, csv.description().start);
}

// While the logger writes, each write shows: the window reads the frames the header counts.
TEST_F(LogFormsWindow, FollowsAWavLogWhileItGrows) {
    auto writer = writerFor(LogForm::Wav, pathOf("run.wav"));
    writer->begin(threeChannels());
    writeScans(*writer, 0, 500);
    // The first 500 scans are written out before the window opens, so it starts on a log that is
    // still unfinished.
    writer->write();
    show("run.wav");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordingOf(follower_).size() == 500; }));
    writer->gap(20, 500);
    writeScans(*writer, 520, 700);
    writer->write();
    // The 20 lost scans add nothing to the size: 500 + 700 = 1200.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordingOf(follower_).size() == 1200; }));
    EXPECT_EQ(window_->files().heading(QLocale::c()),
              QStringLiteral("run.wav — сканов: 1200, каналов: 3, 1000 скан/с, пропусков: 1"));
    // The log is finished only after the checks, so all of them see a file still being written.
    writer->finish();
}

} // namespace
} // namespace kestrova::plot
