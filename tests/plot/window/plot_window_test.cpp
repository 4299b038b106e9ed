/*
 * Drives a plot window with synthetic wheel, mouse and key events and with files that grow or are
 * replaced on disk, then checks the visible time range, the labels, the pixels and the saved
 * pictures. Most tests write a file, open it with show and read the result through the view, the
 * layout or a label. Changes on disk arrive through follower_ while qWaitFor turns the event loop,
 * so a test waits for a reading count or a generation before it checks. dialogs_ answers the save
 * dialog: its saveAnswer has to be set before the action is triggered, and its errors and
 * suggestions are read afterwards.
 */
#include "command_line.h"
#include "followed_file.h"
#include "platform/file_names.h"
#include "plot_keys.h"
#include "plot_window_fixture.h"
#include "support/small_file_system.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <fstream>

namespace kestrova::plot {
namespace {

using testing::seriesOf;

// 0 to 100 seconds, a reading every tenth of a second.
QByteArray hundredSeconds() {
    // Times get a decimal point and values a decimal comma: i = 1 gives "0.1;1,0". The loop
    // includes 1000, so there are 1001 readings, and tests that append one line wait for 1002.
    QByteArray bytes;
    for (int i = 0; i <= 1000; ++i)
        bytes += QByteArray::number(i / 10.0) + ";" + QByteArray::number(i % 7) + ",0\r\n";
    return bytes;
}

class PlotWindowTest : public testing::PlotWindowFixture {
protected:
    // Worked out from the view and the readings held at the moment of the call, so a range kept
    // from before an append has to be stored by the test, as "past" and "before" are.
    TimeRange range() const { return window_->view().range(seriesOf(follower_)); }
    QString status() const { return label("status"); }

    // Turns a time into a pixel with the current layout and sends the event straight to the plot.
    // A positive angle zooms in, a negative one out, and 120 is one notch.
    void wheel(double seconds, int angle) {
        const QPointF at(layout().xOf(seconds), layout().plotArea.center().y());
        QWheelEvent event(at, plot()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot(), &event);
        QApplication::processEvents(); // the repaint brings the layout up to date
        plot()->repaint();
    }
};

TEST_F(PlotWindowTest, WheelZoomsTheTimeAxisAroundThePointer) {
    writeFile("Result.csv", hundredSeconds());
    show("Result.csv");
    EXPECT_DOUBLE_EQ(range().first, 0);
    EXPECT_DOUBLE_EQ(range().last, 100);
    // The pointer sits a quarter of the way along, so a quarter of the new 80 s span lies before
    // it: 25 - 20 = 5 and 5 + 80 = 85. The notch back divides the span by 0.8 and gives 0 to 100
    // again.
    wheel(25, 120); // one notch in: 80 % of the span, 25 s stays under the pointer
    EXPECT_NEAR(range().first, 5, 1e-6);
    EXPECT_NEAR(range().last, 85, 1e-6);
    wheel(25, -120);
    EXPECT_NEAR(range().first, 0, 1e-6);
    EXPECT_NEAR(range().last, 100, 1e-6);
    action("fitAll")->trigger();
    EXPECT_TRUE(window_->view().fitsAll());
}

TEST_F(PlotWindowTest, DragPansTheTimeAxisAndDoubleClickFitsAgain) {
    writeFile("Result.csv", hundredSeconds());
    show("Result.csv");
    const QRectF area = layout().plotArea;
    const int y = static_cast<int>(area.center().y());
    const int from = static_cast<int>(area.center().x());
    const int by = static_cast<int>(area.width() / 4); // a quarter of the span: 25 s
    QTest::mousePress(plot(), Qt::LeftButton, {}, QPoint(from, y));
    // Two moves, so that the pan has to end at the distance from the press. Adding up both
    // distances from the press would move the view by one and a half times "by".
    QTest::mouseMove(plot(), QPoint(from - by / 2, y));
    QTest::mouseMove(plot(), QPoint(from - by, y));
    QTest::mouseRelease(plot(), Qt::LeftButton, {}, QPoint(from - by, y));
    // "by" was cut to whole pixels, so the expected shift is computed back from it and is only
    // about 25 s.
    const double expected = by / area.width() * 100;
    EXPECT_NEAR(range().first, expected, 1e-6);
    // The end of the range passes the last reading at 100 s: a drag is not stopped at the end of
    // the data.
    EXPECT_NEAR(range().last, 100 + expected, 1e-6);
    QTest::mouseDClick(plot(), Qt::LeftButton, {}, QPoint(from, y));
    EXPECT_TRUE(window_->view().fitsAll());
}

// A zoomed window that shows the newest reading scrolls with the measurement; one looking at
// the past stays where it is.
TEST_F(PlotWindowTest, AZoomedWindowAtTheEndMovesWithNewReadings) {
    writeFile("Result.csv", hundredSeconds());
    show("Result.csv");
    // Zooming at the right edge keeps 100 s in place and gives 20 to 100 s, a window that still
    // shows the newest reading. The reading at 110 s then shifts both ends by 10 s, to 30 and 110.
    wheel(100, 120);
    EXPECT_NEAR(range().last, 100, 1e-6);
    appendFile("Result.csv", "110;1,0\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return seriesOf(follower_).size() == 1002; }));
    EXPECT_NEAR(range().first, 30, 1e-6);
    EXPECT_NEAR(range().last, 110, 1e-6);
    // From 30 to 110 s the span shrinks to 64 s around 50 s, which gives 34 to 98 s. The newest
    // reading at 110 s is now out of view, so the next one must not move the window.
    wheel(50, 120);
    const TimeRange past = range();
    appendFile("Result.csv", "120;1,0\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return seriesOf(follower_).size() == 1003; }));
    EXPECT_DOUBLE_EQ(range().first, past.first);
    EXPECT_DOUBLE_EQ(range().last, past.last);
}

// End brings a window that looks at the past back to the newest reading, and it follows again.
TEST_F(PlotWindowTest, EndGoesToTheNewestReadingAndFollowsAgain) {
    writeFile("Result.csv", hundredSeconds());
    show("Result.csv");
    // Leaves 10 to 90 s in view. End has to move that to 20 to 100 s with the span unchanged, and
    // the reading at 110 s then moves the end on to 110.
    wheel(50, 120);
    const double span = range().last - range().first;
    ASSERT_LT(range().last, 100);
    QTest::keyClick(plot(), Qt::Key_End);
    EXPECT_NEAR(range().last, 100, 1e-9);
    EXPECT_NEAR(range().last - range().first, span, 1e-9);
    EXPECT_FALSE(window_->view().fitsAll());
    appendFile("Result.csv", "110;1,0\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return seriesOf(follower_).size() == 1002; }));
    EXPECT_NEAR(range().last, 110, 1e-9);
    EXPECT_TRUE(CommandLine::usage().contains(QStringLiteral("End "))) << "the keys of --help";
}

// While a measurement grows, only the title and the new stretch of line are painted again; what
// is on the screen must still be what a whole new picture shows.
TEST_F(PlotWindowTest, RepaintsOfNewReadingsLeaveTheSamePictureAsAWholeRepaint) {
    QByteArray bytes;
    for (int i = 0; i < 48; ++i)
        bytes += QByteArray::number(i / 10.0) + ";" + QByteArray::number((i * 37) % 11) + ",0\r\n";
    // 4.81 s: the time axis reaches 4.9 s, with room for the lines to come.
    writeFile("Result.csv", bytes + "4,81;5,0\r\n");
    show("Result.csv");
    const TimeRange before = range();
    for (const char* line : {"4,84;3,0\r\n", "4,86;7,0\r\n", "4,88;5,0\r\n"}) {
        appendFile("Result.csv", line);
        // One more than the readings held before the new line is taken in. If the follower had
        // read the line by now, this count would be one too high and the wait would time out.
        const qsizetype count = seriesOf(follower_).size() + 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return seriesOf(follower_).size() == count; }));
        // qWaitFor returns as soon as the count is right, when the paint for the new reading may
        // still be queued.
        QApplication::processEvents();
        EXPECT_EQ(onScreen(), plot()->grab().toImage()) << "after " << count << " readings";
    }
    // Guards the test itself: had the axis moved, whole repaints would make the pictures equal and
    // the partial ones would go unchecked.
    EXPECT_EQ(range().last, before.last) << "the axes changed, so everything was painted again";
}

// 0 to 4.7 s and 4.81 s, values 0 to 10 in an order of their own: the time axis reaches 4.9 s,
// with room for readings to come.
QByteArray nearlyFiveSeconds(int shift) {
    QByteArray bytes;
    // 37 and 11 share no factor, so any 11 readings in a row take each value from 0 to 10 once. A
    // shift changes where the values fall but not their range, and with it neither axis.
    for (int i = 0; i < 48; ++i)
        bytes += QByteArray::number(i / 10.0) + ";" + QByteArray::number((i * 37 + shift) % 11) + ",0\r\n";
    return bytes + "4,81;5,0\r\n";
}

// One case: the file as first shown, and the bytes that then replace it or are added to its end.
// The name becomes part of the test's name.
struct FollowedChange {
    const char* name;
    QByteArray before;
    QByteArray bytes;
    bool writtenOver; // else appended
};

class PaintingFollowedChanges : public PlotWindowTest,
                                public ::testing::WithParamInterface<FollowedChange> {};

// A change that moves an axis, or that changes what was drawn already, is painted whole: what is
// on the screen is what a whole new picture shows.
TEST_P(PaintingFollowedChanges, LeavesTheSamePictureAsAWholeRepaint) {
    writeFile("run.csv", GetParam().before);
    show("run.csv");
    QApplication::processEvents();
    // Checked before the change as well, so that a difference found later comes from the change.
    ASSERT_EQ(onScreen(), plot()->grab().toImage()) << "before the change";
    const int generation = follower_.generation();
    const qsizetype readings = seriesOf(follower_).size();
    if (GetParam().writtenOver)
        writeFile("run.csv", GetParam().bytes);
    else
        appendFile("run.csv", GetParam().bytes);
    // An append shows as more readings. Writing over leaves the count at 49, so only the
    // generation tells of it. Waiting for caughtUp keeps a half-read file from being compared.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return follower_.caughtUp() &&
               (follower_.generation() != generation || seriesOf(follower_).size() > readings);
    }));
    QApplication::processEvents();
    EXPECT_EQ(onScreen(), plot()->grab().toImage());
}

// 9.5 s lies past the axis end at 4.9 s. 4.84 s fits the time axis, but its value 50 lies far
// above 10. The third case keeps times, value range and even file length, as 10, the only value of
// two digits, occurs four times in either text.
const FollowedChange followedChanges[] = {
    {"TheTimeAxisGrows", nearlyFiveSeconds(0), "9,5;5,0\r\n", false},
    {"TheValueAxisGrows", nearlyFiveSeconds(0), "4,84;50,0\r\n", false},
    {"OtherValuesAtTheSameTimes", nearlyFiveSeconds(0), nearlyFiveSeconds(4), true},
};

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// in the suite.
INSTANTIATE_TEST_SUITE_P(Changes, PaintingFollowedChanges, ::testing::ValuesIn(followedChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// With the pointer over the plot, or with the cursors placed, new readings are measured as they
// come.
TEST_F(PlotWindowTest, MeasuresNewReadingsUnderThePointerAndBetweenTheCursors) {
    writeFile("Result.csv", nearlyFiveSeconds(0));
    show("Result.csv");
    const double y = layout().plotArea.center().y();
    // The pointer stands at 4.86 s, where there is no reading yet, so the readout first gives the
    // last one, at 4.81 s. Once a reading at 4.86 s arrives, the readout has to change without
    // another mouse move.
    const QPointF at(layout().xOf(4.86), y);
    QMouseEvent move(QEvent::MouseMove, at, plot()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot(), &move);
    ASSERT_TRUE(label("readout").contains(QStringLiteral("t = 4.81 с"))) << label("readout").toStdString();
    appendFile("Result.csv", "4,86;9,0\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return seriesOf(follower_).size() == 50; }));
    EXPECT_TRUE(label("readout").contains(QStringLiteral("t = 4.86 с"))) << label("readout").toStdString();

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot(), &leave);
    ASSERT_TRUE(label("readout").isEmpty());
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPointF(layout().xOf(4.5), y).toPoint());
    // Just before the axis end at 4.9 s, so that the reading to come at 4.88 s falls between the
    // cursors. It is nearer this cursor than the one at 4.86 s, and its value 10 is above every
    // other between them.
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPointF(layout().xOf(4.895), y).toPoint());
    ASSERT_EQ(plot()->cursors().size(), 2u);
    const QString between = label("measurements");
    appendFile("Result.csv", "4,88;10,0\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return seriesOf(follower_).size() == 51; }));
    EXPECT_NE(label("measurements"), between) << between.toStdString();
}

// A file written over in place with the readings of another measurement at the same times is
// drawn with its own values, as a window opened on it draws them: nothing drawn of the file
// before stays.
TEST_F(PlotWindowTest, AFileWrittenOverWithOtherValuesAtTheSameTimesIsDrawnAnew) {
    // Each value has one digit for either modulus, so both files have the same times and the same
    // length in bytes and differ only in their values.
    const auto readings = [](int modulus) {
        QByteArray bytes;
        for (int i = 0; i <= 1000; ++i)
            bytes += QByteArray::number(i / 10.0) + ";" + QByteArray::number(i % modulus) + ",0\r\n";
        return bytes;
    };
    writeFile("Result.csv", readings(7));
    show("Result.csv");
    const int generation = follower_.generation();
    writeFile("Result.csv", readings(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return follower_.generation() > generation && follower_.caughtUp(); }));
    // Declared before the window that is built on it, so that it is destroyed after that window.
    FileFollower fresh;
    PlotWindow freshWindow(fresh, dialogs_, QLocale::c());
    fresh.followFile(pathOf("Result.csv"));
    // Images of different sizes are never equal, so the second window takes the size of the first
    // before the two are compared.
    freshWindow.resize(window_->size());
    freshWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&freshWindow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seriesOf(fresh).size() == 1001; }));
    QApplication::processEvents();
    EXPECT_EQ(plot()->grab().toImage(), freshWindow.plot()->grab().toImage());
}

TEST_F(PlotWindowTest, StatusLineNamesTheSkippedLinesAndTheLineBeingWritten) {
    writeFile("Result.csv", "1;1,0\r\nbad\r\n2;2,0\r\n3;3,0\r\n4;x\r\n5;5,0\r\n6;6,");
    show("Result.csv");
    EXPECT_TRUE(status().contains(QStringLiteral("пропущено строк: 2 (строки 2, 5)")))
        << status().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("строка 7 ещё не дописана"))) << status().toStdString();
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Result.csv — График Kestrova"));
}

TEST_F(PlotWindowTest, WaitsForAFileAndSaysSo) {
    // Built here without the fixture's show, which takes a file name, as the folder has no file to
    // open yet.
    window_ = std::make_unique<PlotWindow>(follower_, dialogs_, QLocale::c());
    follower_.followNewestIn(QFile::encodeName(dir_.path()));
    window_->show();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Ожидание файла Result*.csv"))) << status().toStdString();
    EXPECT_TRUE(action("followNewest")->isChecked());
    writeFile("Result.csv", "1;1,0\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window_->windowTitle().startsWith(QStringLiteral("Result.csv")); }));
}

// "answer" is the name given in the save dialog and "written" the file that must then exist. They
// differ where a suffix is added.
struct SaveCase {
    const char* name;
    const char* answer;
    const char* written;
    bool svg;
};

class SavingAs : public PlotWindowTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavingAs, WritesThePictureInTheChosenFormat) {
    writeFile("Result_4.csv", hundredSeconds());
    show("Result_4.csv");
    // The dialog speaks the program's lossless names.
    const QByteArray folder = QFile::encodeName(dir_.path()) + '/';
    dialogs_.saveAnswer = file_names::decode(folder + GetParam().answer);
    QAction* saveAs = action("saveAs");
    EXPECT_EQ(saveAs->iconText(), QStringLiteral("Сохранить как..."));
    saveAs->trigger();
    ASSERT_EQ(dialogs_.suggestions.size(), 1);
    EXPECT_TRUE(dialogs_.suggestions[0].endsWith(QStringLiteral("/Result_4.png")));
    EXPECT_TRUE(dialogs_.errors.isEmpty());
    // Opened by its raw bytes with a standard stream, so that no Qt conversion of file names can
    // hide a changed name.
    std::ifstream written(folder + GetParam().written, std::ios::binary);
    ASSERT_TRUE(written.good());
    const QByteArray bytes =
        QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(written), {}));
    if (GetParam().svg) {
        EXPECT_TRUE(bytes.contains("<svg"));
        EXPECT_TRUE(bytes.contains("Result_4.csv"));
    } else {
        EXPECT_EQ(QImage::fromData(bytes, "PNG").size(), plot()->size());
    }
}

// The suffix chooses the format whatever its case, and stays in the name as typed. The bytes E8 F0
// are not valid UTF-8, so the last case fails if the name goes through a lossy conversion on its
// way to the disk.
const SaveCase saveCases[] = {
    {"Png", "picture.png", "picture.png", false},
    {"Svg", "picture.SVG", "picture.SVG", true},
    {"NoSuffixMeansPng", "picture", "picture.png", false},
    {"NameKeptByteForByte", "\xE8\xF0.png", "\xE8\xF0.png", false},
};

INSTANTIATE_TEST_SUITE_P(Formats, SavingAs, ::testing::ValuesIn(saveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk: the box says so, and the old picture stays whole.
TEST_F(PlotWindowTest, LeavesTheOldPictureWhenTheDiskIsFull) {
    // Where such a disk cannot be set up, reason() is not empty and the test is skipped instead of
    // failing.
    kestrova::testing::SmallFileSystem disk(256 * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().toStdString();
    writeFile("Result.csv", hundredSeconds());
    show("Result.csv");
    const QString picture = disk.path() + QStringLiteral("/keep.png");
    {
        // The scope closes the file, which puts its three bytes on the disk while there is still
        // room; only then is the disk filled.
        QFile old(picture);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write("old"), 3);
    }
    ASSERT_TRUE(disk.fill());
    dialogs_.saveAnswer = picture;
    action("saveAs")->trigger();
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(
        dialogs_.errors[0].startsWith(QStringLiteral("Рисунок не сохранён: не удалось записать файл")))
        << dialogs_.errors[0].toStdString();
    QFile old(picture);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    // The exact list also shows that the failed save left no partial or temporary file beside the
    // old picture.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList({"filler", "keep.png"}));
}

TEST_F(PlotWindowTest, SaysWhenThePictureCannotBeSaved) {
    writeFile("Result.csv", hundredSeconds());
    show("Result.csv");
    // Saving does not create missing folders: it reports the same error as a failed write.
    dialogs_.saveAnswer = QFile::decodeName(pathOf("no/such/folder/picture.png"));
    action("saveAs")->trigger();
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(
        dialogs_.errors[0].startsWith(QStringLiteral("Рисунок не сохранён: не удалось записать файл")));
}

// The help of the keys, as F1 shows it: each line whole, however long, in a box as large as the
// text.
TEST(HelpBox, ShowsEveryLineOfTheKeysWhole) {
    const QString text = keyHelp();
    bool shown = false;
    // Queued before showHelp is called, because that call does not return while the box is open.
    // The box's own event loop runs this function, which measures the labels and then closes the
    // box.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            // The box may hold other labels, such as one for an icon. Only the one with the whole
            // help text is measured.
            if (label->text() != text)
                continue;
            shown = true;
            const QFontMetrics metrics(label->font());
            const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
            // Measures each line unwrapped: one wider than the label would have been wrapped or
            // cut.
            for (const QString& line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width())
                    << line.toStdString();
            // Empty lines were dropped by the split, so this is a lower bound for the height.
            EXPECT_GE(label->contentsRect().height(), metrics.lineSpacing() * lines.size());
        }
        box->close();
    });
    QtFileDialogs().showHelp(nullptr, text);
    // Without a matching label the checks above never run, so the test would pass without having
    // measured anything.
    EXPECT_TRUE(shown) << "no box showed the help";
}

} // namespace
} // namespace kestrova::plot
