#include "followed_file.h"
#include "log_file_writer.h"
#include "platform/file_names.h"
#include "plot_keys.h"
#include "plot_window_fixture.h"
#include "svg_texts.h"
#include "trace_palette.h"
#include "trace_pixels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kestrova::plot {
namespace {

using testing::recordingOf;

using testing::LogFileWriter;
using testing::tracePixels;

const QStringList threeChannels{"Канал 0 [±10 V] (В)", "Канал 1 [±10 V] (В)", "Канал 2 [±10 V] (В)"};

// Three channels at levels 0, 3 and 6 V with a slow wave, 1000 scans a second for two seconds,
// 300 scans lost in the middle.
QByteArray threeChannelLog(QByteArray start = "2026-12-24T20:15:03.125Z") {
    LogFileWriter log(threeChannels, 1000, ',', start);
    for (int i = 0; i < 2000; ++i) {
        if (i == 1000)
            log.gap(300);
        const double wave = std::sin(i * 0.004);
        log.scan({wave, 3 + wave, 6 + wave});
    }
    return log.bytes();
}

// Channels 0, 1, ... all on one slow wave, 1000 scans a second.
QByteArray wideLog(int channels, int scans) {
    QStringList columns;
    for (int c = 0; c < channels; ++c)
        columns << QStringLiteral("Канал %1 [±10 V] (В)").arg(c);
    LogFileWriter log(columns, 1000);
    for (int i = 0; i < scans; ++i)
        log.scan(std::vector<double>(std::size_t(channels), std::sin(i * 0.01)), 6);
    return log.bytes();
}

class TraceWindow : public testing::PlotWindowFixture {
protected:
    // What the plot shows now, painted anew.
    QImage shown() {
        plot()->repaint();
        return plot()->grab().toImage();
    }
    void pointAt(QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, plot()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot(), &move);
    }
    double timeAtPixel(int x) const { return layout().timeAt(x); }
    // Adds the files beside those on show, as "Добавить..." does.
    void addBeside(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            dialogs_.openAnswer = QFile::decodeName(pathOf(name));
            action("addFile")->trigger();
        }
    }
};

TEST_F(TraceWindow, LegendEntriesAndDigitKeysHideAndShowTraces) {
    writeFile("run.csv", threeChannelLog());
    show("run.csv");
    ASSERT_EQ(layout().legend.size(), 3u);
    for (int t = 0; t < 3; ++t)
        ASSERT_GT(pixelsOf(t), 200) << "trace " << t;
    QTest::mouseClick(plot(), Qt::LeftButton, {}, layout().legend[1].rect.center().toPoint());
    EXPECT_EQ(pixelsOf(1), 0);
    EXPECT_GT(pixelsOf(0), 200);
    EXPECT_TRUE(plot()->cursors().empty()) << "a click on the legend places no cursor";
    QTest::keyClick(plot(), Qt::Key_2);
    EXPECT_GT(pixelsOf(1), 200);
    QTest::keyClick(plot(), Qt::Key_1);
    QTest::keyClick(plot(), Qt::Key_3);
    EXPECT_EQ(pixelsOf(0), 0);
    EXPECT_EQ(pixelsOf(2), 0);
    QTest::keyClick(plot(), Qt::Key_0);
    for (int t = 0; t < 3; ++t)
        EXPECT_GT(pixelsOf(t), 200) << "trace " << t;
}

// The key switches between the traces laid over each other and one lane each.
TEST_F(TraceWindow, KeyLSwitchesBetweenSharedAxesAndALaneEach) {
    writeFile("run.csv", threeChannelLog());
    show("run.csv");
    ASSERT_EQ(layout().lanes.size(), 1u);
    QTest::keyClick(plot(), Qt::Key_L);
    shown();
    EXPECT_EQ(layout().lanes.size(), 3u);
    EXPECT_TRUE(action("lanes")->isChecked());
    QTest::keyClick(plot(), Qt::Key_L);
    shown();
    EXPECT_EQ(layout().lanes.size(), 1u);
}

TEST_F(TraceWindow, PointerReadsTheNearestScanOfEachTraceAsTheFileWritesIt) {
    writeFile("run.csv", LogFileWriter(threeChannels, 1000)
                             .scan({0.124, 3, -6.5})
                             .scan({0.125, 3.0001, -6.25})
                             .gap(8)
                             .scan({1, 2, 3})
                             .bytes());
    show("run.csv");
    EXPECT_TRUE(label("readout").isEmpty());
    // 4 ms lies in the gap, nearer the second scan at 1 ms than the third at 10 ms: the time is
    // that scan's, not the pointer's.
    pointAt(QPointF(layout().xOf(0.004), layout().plotArea.center().y()));
    EXPECT_EQ(label("readout"),
              QStringLiteral("t = 0.001 с · Канал 0 [±10 В] (В): 0,1250 В · Канал 1 [±10 В] (В): "
                             "3,0001 В · Канал 2 [±10 В] (В): -6,2500 В"));
    pointAt(QPointF(layout().xOf(0.0095), layout().plotArea.center().y()));
    EXPECT_TRUE(label("readout").endsWith(QStringLiteral("Канал 2 [±10 В] (В): 3,0000 В")))
        << label("readout").toStdString();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot(), &leave);
    EXPECT_TRUE(label("readout").isEmpty());
}

TEST_F(TraceWindow, CursorsArePlacedByClicksMovedByDragAndKeysAndMeasure) {
    writeFile("run.csv", threeChannelLog());
    show("run.csv");
    const int y = int(layout().lanes[0].area.center().y());
    const int xa = int(layout().xOf(0.2));
    const int xb = int(layout().xOf(0.7));
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPoint(xa, y));
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPoint(xb, y));
    ASSERT_EQ(plot()->cursors().size(), 2u);
    EXPECT_DOUBLE_EQ(plot()->cursors()[0], timeAtPixel(xa));
    EXPECT_DOUBLE_EQ(plot()->cursors()[1], timeAtPixel(xb));
    EXPECT_TRUE(action("cursors")->isChecked());
    const QString measured = label("measurements");
    const double dt = timeAtPixel(xb) - timeAtPixel(xa);
    EXPECT_TRUE(
        measured.contains(QStringLiteral("Δt = %1 с, 1/Δt = %2 Гц")
                              .arg(QString::number(dt, 'f', 3), QLocale::c().toString(1 / dt, 'g', 6))))
        << measured.toStdString();
    EXPECT_EQ(measured.count(u'\n'), 3) << "a line for each trace";
    // Dragged by its line, the cursor moves; the view stays.
    const TimeRange before = window_->view().range(window_->files().extent());
    const int xc = int(layout().xOf(0.4));
    QTest::mousePress(plot(), Qt::LeftButton, {}, QPoint(xa, y));
    QTest::mouseMove(plot(), QPoint((xa + xc) / 2, y));
    QTest::mouseMove(plot(), QPoint(xc, y));
    QTest::mouseRelease(plot(), Qt::LeftButton, {}, QPoint(xc, y));
    EXPECT_DOUBLE_EQ(plot()->cursors()[0], timeAtPixel(xc));
    EXPECT_EQ(window_->view().range(window_->files().extent()).first, before.first);
    const double pixel = layout().timeRange.span() / layout().plotArea.width();
    QTest::keyClick(plot(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(plot()->cursors()[0], timeAtPixel(xc) + pixel, 1e-9);
    QTest::keyClick(plot(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NEAR(plot()->cursors()[1], timeAtPixel(xb) - pixel, 1e-9);
    // A third click moves the nearer cursor.
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPoint(xb + 3, y));
    EXPECT_DOUBLE_EQ(plot()->cursors()[1], timeAtPixel(xb + 3));
    QTest::keyClick(plot(), Qt::Key_Escape);
    EXPECT_TRUE(plot()->cursors().empty());
    EXPECT_FALSE(window_->findChild<QLabel*>("measurements")->isVisibleTo(window_.get()));
    QTest::keyClick(plot(), Qt::Key_C);
    ASSERT_EQ(plot()->cursors().size(), 2u);
    EXPECT_LT(plot()->cursors()[0], plot()->cursors()[1]);
}

// Many traces make long readout lines: they wrap within the window instead of widening it past
// the screen.
TEST_F(TraceWindow, LongReadoutsWrapInsteadOfWideningTheWindow) {
    writeFile("wide.csv", wideLog(16, 500));
    show("wide.csv");
    const int width = window_->width();
    const int y = int(layout().plotArea.center().y());
    pointAt(QPointF(layout().xOf(0.1), y));
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPoint(int(layout().xOf(0.1)), y));
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPoint(int(layout().xOf(0.3)), y));
    ASSERT_EQ(plot()->cursors().size(), 2u);
    QApplication::processEvents();
    EXPECT_LE(window_->minimumSizeHint().width(), width);
    EXPECT_EQ(window_->width(), width);
}

// The window shows two rows of a long legend beside lanes, to scroll; a picture saved from it
// cannot scroll, so it names every trace once: in its lanes, or in the whole legend.
TEST_F(TraceWindow, APictureSavedNamesEveryTraceWhereTheWindowScrolls) {
    writeFile("wide.csv", wideLog(32, 100));
    show("wide.csv");
    window_->resize(600, 400);
    for (const bool lanes : {true, false}) {
        action("lanes")->setChecked(lanes);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            plot()->repaint();
            return layout().legendRowsShown < layout().legendRows;
        })) << "the window's legend fits whole, lanes "
            << lanes;
        dialogs_.saveAnswer = QFile::decodeName(pathOf("saved.svg"));
        action("saveAs")->trigger();
        ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(u' ').toStdString();
        QFile svg(QFile::decodeName(pathOf("saved.svg")));
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
        const QString texts = u'|' + testing::svgTexts(svg.readAll()).join(u'|') + u'|';
        EXPECT_FALSE(texts.contains(QStringLiteral("строки"))) << "lanes " << lanes;
        // Lanes that wait below in the window wait in its picture too; those on show are named once.
        for (int c = 0; c < (lanes ? 2 : 32); ++c)
            EXPECT_EQ(texts.count(QStringLiteral("|Канал %1 [±10 В] (В)|").arg(c)), 1)
                << "lanes " << lanes << ", channel " << c;
    }
}

TEST_F(TraceWindow, AddedFilesKeepTheirNamesAndColoursAndAlignByTheirStarts) {
    writeFile("a.csv", threeChannelLog());
    // Started a second and a half later.
    writeFile("b.csv", LogFileWriter({"Канал 4 [±5 V] (мА)"}, 100, ',', "2026-12-24T20:15:04.625Z")
                           .scan({1.5})
                           .scan({2.5})
                           .bytes());
    show("a.csv");
    dialogs_.openAnswer = QFile::decodeName(pathOf("b.csv"));
    action("addFile")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot()->picture().traces.size() == 4; }));
    const PlotPicture both = plot()->picture();
    QStringList names;
    for (const PlotTrace& trace : both.traces)
        names << trace.name;
    EXPECT_EQ(names, QStringList({"a.csv: Канал 0 [±10 В] (В)", "a.csv: Канал 1 [±10 В] (В)",
                                  "a.csv: Канал 2 [±10 В] (В)", "b.csv: Канал 4 [±5 В] (мА)"}));
    for (std::size_t t = 0; t < both.traces.size(); ++t)
        EXPECT_EQ(both.traces[t].color, traceColor(int(t)));
    EXPECT_EQ(both.traces[3].offset, 0) << "each file at its own time 0";
    EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("a.csv, b.csv")));
    QTest::keyClick(plot(), Qt::Key_T);
    EXPECT_EQ(plot()->picture().traces[3].offset, 1.5);
    EXPECT_EQ(plot()->picture().traces[0].offset, 0);
    ASSERT_TRUE(window_->files().extent());
    EXPECT_DOUBLE_EQ(window_->files().extent()->last, 2.299) << "a's last scan is its 2299th";
    // Opening a file shows it alone.
    dialogs_.openAnswer = QFile::decodeName(pathOf("b.csv"));
    action("open")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot()->picture().traces.size() == 1; }));
    EXPECT_EQ(plot()->picture().traces[0].name, QStringLiteral("Канал 4 [±5 В] (мА)"));
}

// A log of many channels, each a level of its own with a slow wave.
QByteArray manyChannelLog(int channels, int scans) {
    QStringList names;
    for (int c = 0; c < channels; ++c)
        names << QStringLiteral("Канал %1 [±10 V] (В)").arg(c);
    LogFileWriter log(names, 1000);
    std::vector<double> values(static_cast<std::size_t>(channels));
    for (int i = 0; i < scans; ++i) {
        for (int c = 0; c < channels; ++c)
            values[std::size_t(c)] = c + std::sin(i * 0.01);
        log.scan(values);
    }
    return log.bytes();
}

// With a trace on every line of the cursor panel, the panel scrolls rather than squeeze the plot.
TEST_F(TraceWindow, CursorPanelOfManyTracesLeavesThePlotItsRoom) {
    writeFile("run.csv", manyChannelLog(24, 200));
    show("run.csv");
    QApplication::processEvents();
    const int before = plot()->height();
    QTest::keyClick(plot(), Qt::Key_C);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label("measurements").count(u'\n') >= 24; }));
    QApplication::processEvents();
    const int line = plot()->fontMetrics().lineSpacing();
    EXPECT_GE(plot()->height(), before - 8 * line) << "the cursor panel took the plot's room";
}

// The cursor panel shows every line up to six whole, and no part of a seventh, whatever the label guessed its
// height to be before its text came, and scrolls only beyond six.
TEST_F(TraceWindow, CursorPanelShowsUpToSixWholeLines) {
    for (const auto& [name, channels] : {std::pair{"five.csv", 5}, std::pair{"many.csv", 24}}) {
        SCOPED_TRACE(name);
        writeFile(name, manyChannelLog(channels, 200));
        show(name);
        window_->resize(1100, 860);
        QApplication::processEvents();
        // A user's two clicks: the panel first holds cursor A's line alone.
        const QRectF area = layout().plotArea;
        for (const double at : {0.3, 0.7}) {
            QTest::mouseClick(plot(), Qt::LeftButton, Qt::NoModifier,
                              QPointF(area.left() + at * area.width(), area.center().y()).toPoint());
            QApplication::processEvents();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return label("measurements").count(u'\n') == channels; }));
        QApplication::processEvents();
        const auto* panel = qobject_cast<QScrollArea*>(
            window_->findChild<QLabel*>("measurements")->parentWidget()->parentWidget());
        ASSERT_NE(panel, nullptr);
        const int line = panel->widget()->fontMetrics().lineSpacing();
        EXPECT_GE(panel->viewport()->height(), std::min(channels + 1, 6) * line);
        EXPECT_EQ(panel->verticalScrollBar()->maximum() > 0, channels + 1 > 6);
        if (channels + 1 > 6) {
            EXPECT_LE(panel->viewport()->height(), 6 * line + 1) << "the top of a seventh line shows";
        }
    }
}

// Legend entries beyond those on show come into view with the wheel over the legend, and a
// click on one hides its trace.
TEST_F(TraceWindow, WheelOverTheLegendBringsEveryEntryWithinReach) {
    writeFile("run.csv", manyChannelLog(200, 100));
    show("run.csv");
    ASSERT_LT(layout().legendRowsShown, layout().legendRows);
    const auto hasEntry = [&](int trace) {
        return std::any_of(layout().legend.begin(), layout().legend.end(),
                           [trace](const PlotRenderer::LegendEntry& e) { return e.trace == trace; });
    };
    EXPECT_FALSE(hasEntry(199));
    for (int k = 0; k < 100 && !hasEntry(199); ++k) {
        const QPointF at = layout().legendArea.center();
        QWheelEvent wheel(at, plot()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot(), &wheel);
        shown();
    }
    ASSERT_TRUE(hasEntry(199));
    EXPECT_TRUE(window_->view().fitsAll()) << "the wheel over the legend zoomed";
    const auto last = std::find_if(layout().legend.begin(), layout().legend.end(),
                                   [](const PlotRenderer::LegendEntry& e) { return e.trace == 199; });
    QTest::mouseClick(plot(), Qt::LeftButton, Qt::NoModifier, last->rect.center().toPoint());
    EXPECT_FALSE(plot()->picture().traces[199].visible);
}

// Files of one name in different folders, and one file given twice, are told apart in the
// legend and the title.
TEST_F(TraceWindow, LegendTellsFilesOfOneNameApart) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("x") && QDir(dir_.path()).mkpath("y"));
    const QByteArray log = LogFileWriter({"Канал 0 [±10 V] (В)"}, 100).scan({1}).bytes();
    writeFile("x/a.csv", log);
    writeFile("y/a.csv", log);
    writeFile("b.csv", log);
    FileFollower first;
    ShownFiles files(first);
    first.followFile(pathOf("x/a.csv"));
    for (const char* added : {"y/a.csv", "b.csv", "x/a.csv"})
        files.add(pathOf(added));
    files.readWhole();
    QStringList names;
    for (const PlotTrace& trace : files.traces())
        names << trace.name;
    const QString x = file_names::displayPath(pathOf("x/a.csv"));
    const QString y = file_names::displayPath(pathOf("y/a.csv"));
    const QString channel = QStringLiteral(": Канал 0 [±10 В] (В)");
    EXPECT_EQ(names,
              QStringList({x + " (1)" + channel, y + channel, "b.csv" + channel, x + " (2)" + channel}));
    EXPECT_EQ(files.heading(QLocale::c()), QStringList({x + " (1)", y, "b.csv", x + " (2)"}).join(", "));
}

// Every reading in view, with its time, as the log wrote it: the rows are the log's own lines.
TEST_F(TraceWindow, SavesTheReadingsInViewAsCsv) {
    const QByteArray log = threeChannelLog();
    writeFile("run.csv", log);
    show("run.csv");
    QTest::keyClick(plot(), Qt::Key_Plus);
    QTest::keyClick(plot(), Qt::Key_Plus);
    QTest::keyClick(plot(), Qt::Key_Left);
    const TimeRange view = window_->view().range(window_->files().extent());
    ASSERT_GT(view.first, 0);
    ASSERT_LT(view.last, 2.299);
    dialogs_.saveAnswer = QFile::decodeName(pathOf("view.csv"));
    action("saveAs")->trigger();
    ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(' ').toStdString();
    QFile saved(QFile::decodeName(pathOf("view.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QList<QByteArray> rows = saved.readAll().split('\n');
    ASSERT_EQ(rows.takeLast(), "");
    ASSERT_FALSE(rows.isEmpty());
    // The columns as the legend names them.
    EXPECT_EQ(QString::fromUtf8(rows.takeFirst()),
              QStringLiteral("Время (с);Канал 0 [±10 В] (В);Канал 1 [±10 В] (В);Канал 2 [±10 В] (В)\r"));
    QList<QByteArray> expected;
    for (const QByteArray& line : log.split('\n')) {
        const double time = line.left(line.indexOf(';')).replace(',', '.').toDouble();
        if (!line.isEmpty() && line[0] >= '0' && line[0] <= '9' && time >= view.first && time <= view.last)
            expected << line;
    }
    EXPECT_GT(expected.size(), 100);
    EXPECT_EQ(rows, expected);
}

// At 100,000 scans a second a millisecond holds a hundred scans: zooming in goes on until a
// few scans fill the view, so that each one can be reached.
TEST_F(TraceWindow, ZoomsInToAFewScansOfAFastLog) {
    LogFileWriter log(threeChannels, 100000);
    for (int i = 0; i < 1000; ++i)
        log.scan({0.001 * i, 1, 2});
    writeFile("run.csv", log.bytes());
    show("run.csv");
    for (int k = 0; k < 60; ++k)
        QTest::keyClick(plot(), Qt::Key_Plus);
    const double span = window_->view().range(window_->files().extent()).span();
    EXPECT_NEAR(span, PlotView::FewestReadings / 100000.0, 1e-9);
}

// Several files placed by their starts: each file's rows with its times moved by its offset and
// written in the shortest form with that file's own separator, nothing cut to fewer digits.
TEST_F(TraceWindow, SavesTheReadingsOfSeveralFilesPlacedByStartAsWritten) {
    writeFile("a.csv", LogFileWriter({"Канал 0 [±10 V] (В)", "Канал 2 [±10 V] (В)"}, 100000, '.')
                           .scan({1.5, 0})
                           .scan({-0.25, 1})
                           .bytes());
    // 1.5 s later, at a rate whose times add to the offset exactly.
    writeFile("b.csv", LogFileWriter({"Канал 1 [±10 V] (В)"}, 1024, ',', "2026-12-24T20:15:04.625Z")
                           .scan({2.5})
                           .scan({3.75})
                           .bytes());
    writeFile("c.csv", "0,9999998999999999;1,5\r\n");
    show("a.csv");
    addBeside({"b.csv", "c.csv"});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const PlotPicture shown = plot()->picture();
        return shown.traces.size() == 4 && shown.traces[3].readings->size() == 1;
    }));
    QTest::keyClick(plot(), Qt::Key_T);
    dialogs_.saveAnswer = QFile::decodeName(pathOf("view.csv"));
    action("saveAs")->trigger();
    ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(' ').toStdString();
    QFile saved(QFile::decodeName(pathOf("view.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()),
              QStringLiteral("Время (с);a.csv: Канал 0 [±10 В] (В);a.csv: Канал 2 [±10 В] (В);"
                             "b.csv: Канал 1 [±10 В] (В);c.csv\r\n"
                             "0;1.5000;0.0000;;\r\n"
                             "0.00001;-0.2500;1.0000;;\r\n"
                             "1,5;;;2,5000;\r\n"
                             "1,5009765625;;;3,7500;\r\n"
                             "0,9999998999999999;;;;1,5\r\n"));
}

// Only the traces on show are saved. A file whose values have no fraction writes its times with
// the separator of the first file on show that has one, not of a hidden one.
TEST_F(TraceWindow, SavesOnlyTheTracesShownAndTimesWithTheSeparatorSeen) {
    writeFile("a.csv", "0.5;2.5\r\n1.5;3.5\r\n");
    writeFile("b.csv", "0,25;1,5\r\n");
    writeFile("c.csv", "0,75;3\r\n1,25;4\r\n");
    show("a.csv");
    addBeside({"b.csv", "c.csv"});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const PlotPicture shown = plot()->picture();
        return shown.traces.size() == 3 && shown.traces[2].readings->size() == 2;
    }));
    QTest::keyClick(plot(), Qt::Key_1);
    ASSERT_FALSE(plot()->picture().traces[0].visible);
    dialogs_.saveAnswer = QFile::decodeName(pathOf("view.csv"));
    action("saveAs")->trigger();
    ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(' ').toStdString();
    QFile saved(QFile::decodeName(pathOf("view.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("Время (с);b.csv;c.csv\r\n"
                                                                 "0,25;1,5;\r\n"
                                                                 "0,75;;3\r\n"
                                                                 "1,25;;4\r\n"));
}

// Rows of more than a megabyte go to the file a piece at a time, every one of them.
TEST_F(TraceWindow, SavesMoreThanAMegabyteOfReadingsWhole) {
    QByteArray body;
    for (int i = 0; i < 150000; ++i)
        body += QByteArray::number(i) + ",5;" + QByteArray::number(i % 1000) + ",25\r\n";
    ASSERT_GT(body.size(), 2 << 20);
    writeFile("run.csv", body);
    show("run.csv");
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot()->picture().traces[0].readings->size() == 150000; }));
    dialogs_.saveAnswer = QFile::decodeName(pathOf("view.csv"));
    action("saveAs")->trigger();
    ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(' ').toStdString();
    QFile saved(QFile::decodeName(pathOf("view.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rows = saved.readAll();
    EXPECT_TRUE(rows.mid(rows.indexOf('\n') + 1) == body) << rows.size() << " bytes saved";
}

// kestrova-log writes each single with just the digits that tell it apart, so the decimals
// vary from value to value; the readout and the CSV give each reading as it was written.
TEST_F(TraceWindow, GivesSinglesWrittenInTheirShortestFormAsWritten) {
    const QByteArray body = "0;-1.0009766;0\r\n"
                            "0.001;0.49804688;0.5029297\r\n"
                            "0.002;12.5;-0.0001\r\n";
    writeFile("run.csv",
              LogFileWriter({"Канал 0 [±10 V] (В)", "Канал 1 [±10 V] (В)"}, 1000, '.').bytes() + body);
    show("run.csv");
    pointAt(QPointF(layout().xOf(0.001), layout().plotArea.center().y()));
    EXPECT_TRUE(label("readout").endsWith(
        QStringLiteral("Канал 0 [±10 В] (В): 0.49804688 В · Канал 1 [±10 В] (В): 0.5029297 В")))
        << label("readout").toStdString();
    dialogs_.saveAnswer = QFile::decodeName(pathOf("view.csv"));
    action("saveAs")->trigger();
    QFile saved(QFile::decodeName(pathOf("view.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rows = saved.readAll();
    EXPECT_EQ(rows.mid(rows.indexOf('\n') + 1), body);
}

// PDF read back by poppler: its text and its picture.
TEST_F(TraceWindow, SavesAPdfOfWhatIsShown) {
    writeFile("run.csv", threeChannelLog());
    show("run.csv");
    dialogs_.saveAnswer = QFile::decodeName(pathOf("shown.pdf"));
    action("saveAs")->trigger();
    ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(' ').toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QFile::decodeName(pathOf("shown.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString& expected : {QStringLiteral("run.csv — сканов: 2000, каналов: 3"),
                                    QStringLiteral("Время, с"), QStringLiteral("Канал 1 [±10 В] (В)")})
        EXPECT_TRUE(words.contains(expected))
            << expected.toStdString() << " missing from " << words.toStdString();
    QProcess picture;
    picture.start(QStringLiteral("pdftoppm"),
                  {"-png", "-r", "72", "-singlefile", QFile::decodeName(pathOf("shown.pdf")),
                   QFile::decodeName(pathOf("page"))});
    ASSERT_TRUE(picture.waitForFinished(20000));
    const QImage page(QFile::decodeName(pathOf("page.png")));
    ASSERT_EQ(page.size(), plot()->size());
    for (int t = 0; t < 3; ++t)
        EXPECT_GT(tracePixels(page, layout().plotArea.toAlignedRect(), traceColor(t)), 200) << "trace " << t;
}

// While a log grows, only the title and the stretch of the new scans are painted again, for
// every trace on either axis; what is on the screen must still be what a whole repaint shows.
TEST_F(TraceWindow, RepaintsOfNewScansLeaveTheSamePictureAsAWholeRepaint) {
    LogFileWriter log({"Канал 0 [±10 V] (В)", "Канал 1 [±10 V] (°C)", "Канал 2 [±10 V] (В)"}, 100);
    // Up to 4.81 s: the time axis reaches 4.9 s, with room for the scans to come.
    for (int i = 0; i < 482; ++i)
        log.scan({double(i % 5), 20.0 + (i * 7) % 3, -double(i % 4)});
    writeFile("run.csv", log.bytes());
    show("run.csv");
    const TimeRange before = window_->view().range(window_->files().extent());
    QByteArray previous = log.bytes();
    for (int step = 0; step < 3; ++step) {
        if (step == 1)
            log.gap(1);
        log.scan({double(step + 1), 21.0, -double(step)});
        const QByteArray now = log.bytes();
        appendFile("run.csv", now.mid(previous.size()));
        previous = now;
        const qsizetype count = recordingOf(follower_).size() + 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return recordingOf(follower_).size() == count; }));
        QApplication::processEvents();
        EXPECT_EQ(onScreen(), plot()->grab().toImage()) << "after " << count << " scans";
    }
    EXPECT_EQ(window_->view().range(window_->files().extent()).last, before.last)
        << "the axes changed, so everything was painted again";
}

// Every key of the tool bar is in the help, and F1 shows it.
TEST_F(TraceWindow, HelpNamesEveryKey) {
    writeFile("run.csv", threeChannelLog());
    show("run.csv");
    QTest::keyClick(plot(), Qt::Key_F1);
    ASSERT_EQ(dialogs_.helps, QStringList{keyHelp()});
    for (const QAction* shortcut : window_->findChildren<QAction*>()) {
        if (shortcut->shortcut().isEmpty())
            continue;
        const QString key = shortcut->shortcut().toString(QKeySequence::PortableText);
        EXPECT_TRUE(keyHelp().contains(QStringLiteral("  %1 ").arg(key)) ||
                    keyHelp().contains(QStringLiteral("%1,").arg(key)))
            << key.toStdString() << " (" << shortcut->objectName().toStdString() << ") missing from the help";
    }
}

// Each key of the help's list is an action's shortcut or taken by the plot; a key not in it is
// left to the window, as is one of the list's with another modifier it does not bind.
TEST_F(TraceWindow, EveryKeyOfTheListIsTakenAndNoOther) {
    writeFile("run.csv", threeChannelLog());
    show("run.csv");
    QList<QKeySequence> shortcuts;
    for (const QAction* action : window_->findChildren<QAction*>())
        shortcuts << action->shortcut();
    const auto takenByThePlot = [&](QKeyCombination keys) {
        QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
        QApplication::sendEvent(plot(), &press);
        return press.isAccepted();
    };
    int bindings = 0;
    for (const PlotKey& key : plotKeys()) {
        for (const KeyBinding& binding : key.bindings) {
            ++bindings;
            EXPECT_TRUE(shortcuts.contains(QKeySequence(binding.keys)) || takenByThePlot(binding.keys))
                << key.keys.toStdString() << ": " << QKeySequence(binding.keys).toString().toStdString();
        }
    }
    EXPECT_GE(bindings, 30);
    for (const QKeyCombination other :
         {QKeyCombination(Qt::Key_Q), QKeyCombination(Qt::Key_F2), QKeyCombination(Qt::Key_Up),
          QKeyCombination(Qt::ShiftModifier, Qt::Key_O)})
        EXPECT_FALSE(takenByThePlot(other)) << QKeySequence(other).toString().toStdString();
    // Shift+= is how many keyboards type +; the keypad's keys are the same keys.
    EXPECT_TRUE(takenByThePlot(QKeyCombination(Qt::ShiftModifier, Qt::Key_Plus)));
    EXPECT_TRUE(takenByThePlot(QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus)));
}

} // namespace
} // namespace kestrova::plot
