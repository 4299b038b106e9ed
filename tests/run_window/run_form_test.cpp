/*
 * Follows the run form from its opening to its finish and checks its layout, timers, counts, log
 * lines and messages. startMeasurement goes through the main window, after which most tests fire
 * the two timers by hand with tick() and secondsTick(), so that times are exact. Each timer keeps
 * a count of milliseconds in its tag: timed readings log the read timer's count, single readings
 * that of the seconds timer. A measurement ends by the reading after the requested number, by the
 * exit button or by closing the window, and expectFinished checks the state that all three must
 * leave. Two tests near the end let the real timers run.
 */
#include "core/shared_state.h"
#include "main_window/main_form.h"
#include "support/measurement_fixture.h"
#include "support/printing.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

namespace kestrova {
namespace {

using testing::MeasurementFixture;
using testing::PrintTo;
using testing::ShownMessage;

// Whether this process still holds the file open.
bool openInThisProcess(const QString& path) {
    // The links under /proc lead to resolved paths, so the path is resolved too before it is
    // compared.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // QDir::System keeps links in the list whose targets are not ordinary files, such as sockets
    // and pipes. They simply do not match.
    for (const QString& descriptor :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(descriptors.filePath(descriptor)) == target)
            return true;
    return false;
}

constexpr std::int32_t ReadFailure = 31001;

QString captionOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* field = qobject_cast<const QLineEdit*>(control))
        return field->text();
    if (auto* button = qobject_cast<const QPushButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    // The indicator and the scroll bar have no text and end up here, matching the empty captions
    // in the layout table.
    return {};
}

// A measurement started through "Запуск..." with the given fields.
class MeasurementWindow : public MeasurementFixture {
protected:
    void startMeasurement(const QString& frequency, const QString& amount, const QString& decimals,
                          float volts = BoardVolts) {
        startWithBoard(board(volts));
        setFields(frequency, amount, decimals);
        pressRun();
        ASSERT_TRUE(runFormLoaded());
        // No box may be left from the start, so that whatever shown() holds later comes from the
        // measurement itself.
        ASSERT_TRUE(shown().empty()) << shownTexts().join(" | ").toStdString();
    }
    void expectFinished() {
        EXPECT_FALSE(runFormLoaded());
        EXPECT_TRUE(form().isVisible());
        // The unloaded window is destroyed only with this call, so the check that it is gone has
        // to come after it.
        deleteUnloaded();
        EXPECT_TRUE(opened.isNull()) << "the unloaded window was not destroyed";
    }
    // This counts driver calls, not logged lines: failed readings and the extra one that ends the
    // measurement are included.
    int readings() { return static_cast<int>(sim.traceOf("DRV_AIVoltageIn").size()); }
};

TEST_F(MeasurementWindow, ShowsTheDesignedWindow) {
    startMeasurement("10", "60", "2");
    const RunForm::Controls& c = run();
    EXPECT_EQ(runForm().windowTitle(), QStringLiteral("Считывание напряжения"));
    // At 15 twips to the pixel 6384 gives 425.6, rounded to 426, and 2040 gives exactly 136.
    EXPECT_EQ(runForm().size(), QSize(426, 136)); // 6384 x 2040 twips
    EXPECT_EQ(runForm().pos(), QPoint(141, 100));
    EXPECT_TRUE(runForm().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(runForm().windowFlags() & Qt::WindowMaximizeButtonHint);

    const struct {
        QWidget* control;
        QRect place; // twips / 15
        QString caption;
    } layout[] = {
        {c.shapLed, {8, 8, 17, 17}, {}},
        {c.labVolt, {24, 8, 121, 17}, QStringLiteral("Считывание вольт")},
        {c.txtVoltRead, {8, 24, 153, 34}, QStringLiteral("0.00")},
        {c.Label1, {176, 8, 121, 17}, QStringLiteral("Кол-во измерений")},
        {c.Text_amount, {176, 24, 129, 34}, QStringLiteral("0")},
        {c.cmdRead, {320, 8, 97, 33}, QStringLiteral("Единичное считывание")},
        {c.cmdExit, {320, 48, 97, 33}, QStringLiteral("Выход")},
        {c.frmSampleRate, {8, 72, 233, 57}, QStringLiteral("Частота измерений")},
        {c.hscrlFreq, {8, 16, 217, 17}, {}},
        {c.labFrequencyLow, {8, 32, 97, 17}, QStringLiteral("0 (остановка)")},
        {c.labFreqHigh, {144, 32, 81, 17}, QStringLiteral("10 (изм/сек)")},
        {c.txtSample, {96, 40, 33, 19}, QStringLiteral("10")},
    };
    for (const auto& row : layout) {
        const std::string name = row.control->objectName().toStdString();
        EXPECT_EQ(row.control->geometry(), row.place) << name;
        EXPECT_EQ(captionOf(row.control), row.caption) << name;
    }
    // Positions of child widgets are relative to their parent, so the places in the table are
    // right only if these four belong to the frame.
    for (QWidget* child :
         std::initializer_list<QWidget*>{c.hscrlFreq, c.labFrequencyLow, c.labFreqHigh, c.txtSample})
        EXPECT_EQ(child->parentWidget(), c.frmSampleRate);

    const struct {
        QLineEdit* field;
        double points;
    } displays[] = {{c.txtVoltRead, 20.4}, {c.Text_amount, 19.8}};
    for (const auto& row : displays) {
        EXPECT_TRUE(row.field->isReadOnly());
        EXPECT_EQ(row.field->alignment(), Qt::AlignCenter);
        EXPECT_DOUBLE_EQ(row.field->font().pointSizeF(), row.points);
        EXPECT_TRUE(row.field->font().bold());
        // QFontInfo names the font actually used, which may be a substitute for the one requested,
        // so either family is accepted.
        const QString family = QFontInfo(row.field->font()).family();
        EXPECT_TRUE(family == "Times New Roman" || family == "Liberation Serif") << family.toStdString();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{c.labVolt, c.cmdRead, c.frmSampleRate,
                                                            c.labFrequencyLow, c.labFreqHigh, c.txtSample}) {
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), 7.8) << control->objectName().toStdString();
        EXPECT_TRUE(control->font().bold()) << control->objectName().toStdString();
    }

    EXPECT_FALSE(c.txtSample->isEnabled());
    EXPECT_TRUE(c.txtSample->isReadOnly());
    EXPECT_EQ(c.shapLed->fillColor(), QColor(255, 0, 0));
    EXPECT_EQ(c.hscrlFreq->minimum(), 0);
    EXPECT_EQ(c.hscrlFreq->maximum(), 10);
    EXPECT_EQ(c.hscrlFreq->singleStep(), 1);
    // A page step as large as the range takes the bar from one end to the other at once.
    EXPECT_EQ(c.hscrlFreq->pageStep(), 10);
    EXPECT_EQ(c.hscrlFreq->value(), 10);
    EXPECT_EQ(c.Timer_seconds->interval(), 100);
    EXPECT_TRUE(c.Timer_seconds->isTicking());
    EXPECT_EQ(c.Timer_seconds->tag(), "0");
    // The requested 10 readings per second give 1000 / 10 = 100 ms. The seconds timer has the same
    // interval here, but its value does not come from the frequency.
    EXPECT_EQ(c.tmrRead->interval(), 100);
    EXPECT_TRUE(c.tmrRead->isTicking());
    EXPECT_EQ(c.tmrRead->tag(), "0");
}

TEST_F(MeasurementWindow, ScrollBarSetsTheReadTimer) {
    startMeasurement("1", "60", "2");
    QScrollBar& bar = *run().hscrlFreq;
    // The index is the bar's value and the entry is 1000 / value, rounded: 6 gives 166.67 and so
    // 167, 7 gives 142.86 and so 143. Entry 0 is a filler, since the loop starts at 1.
    const int intervals[] = {0, 1000, 500, 333, 250, 200, 167, 143, 125, 111, 100};
    for (int value = 1; value <= 10; ++value) {
        bar.setValue(value == 1 ? 2 : value); // 1 is the current value: go there from 2
        bar.setValue(value);
        EXPECT_EQ(run().tmrRead->interval(), intervals[value]) << value;
        EXPECT_EQ(run().txtSample->text(), QString::number(value));
        EXPECT_TRUE(run().tmrRead->isTicking());
    }

    // A value set again is no change: the handling does not run.
    run().txtSample->setText("untouched");
    bar.setValue(10);
    EXPECT_EQ(run().txtSample->text(), "untouched");

    // A dragged thumb counts on release only.
    bar.setSliderDown(true);
    bar.setSliderPosition(4);
    // While the thumb is held, the interval is still that of value 10. The release applies
    // position 4, that is 1000 / 4 = 250 ms.
    EXPECT_EQ(run().tmrRead->interval(), 100);
    bar.setSliderDown(false);
    EXPECT_EQ(run().tmrRead->interval(), 250);

    // The arrow key moves by the single step, from 4 to 5, and takes effect at once.
    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(bar.value(), 5);
    EXPECT_EQ(run().tmrRead->interval(), 200);
}

struct SeparatorCase {
    const char* name;
    QChar separator;
    QByteArray file;
};

class TimedReadings : public MeasurementWindow, public ::testing::WithParamInterface<SeparatorCase> {};

// The rounded interval is added up, not the exact third of a second: 333, 666, 999, 1332. The
// fourth line therefore says 1.332. The first says 0.333 and not 0, because the addition comes
// before the line.
TEST_P(TimedReadings, AddTheIntervalToTheReadCountBeforeEachLine) {
    fake.platform().regional.decimalSeparator = GetParam().separator;
    startMeasurement("3", "60", "3", -0.5f);
    tick(4);
    EXPECT_EQ(resultBytes(), GetParam().file);
    EXPECT_EQ(run().tmrRead->tag(), "1332");
    EXPECT_EQ(run().Text_amount->text(), "4");
    // The expected display text is cut from the first line: up to the carriage return it is
    // "0.333;-0.500", and skipping 6 characters leaves "-0.500".
    EXPECT_EQ(run().txtVoltRead->text(),
              QString::fromLatin1(GetParam().file.left(GetParam().file.indexOf('\r')).mid(6)));
}

INSTANTIATE_TEST_SUITE_P(
    Separators, TimedReadings,
    ::testing::Values(
        SeparatorCase{"Point", u'.', "0.333;-0.500\r\n0.666;-0.500\r\n0.999;-0.500\r\n1.332;-0.500\r\n"},
        SeparatorCase{"Comma", u',', "0,333;-0,500\r\n0,666;-0,500\r\n0,999;-0,500\r\n1,332;-0,500\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasurementWindow, ReadingAfterTheRequestedNumberIsShownAndEndsTheMeasurement) {
    startMeasurement("1", "60", "2", 2.5f);
    tick(60);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(run().Text_amount->text(), "60");
    EXPECT_EQ(run().shapLed->fillColor(), QColor(255, 0, 0)); // toggled an even number of times
    run().txtVoltRead->setText("before");

    tick();
    // The driver was asked 61 times for 60 lines: the reading that exceeds the number is made but
    // not logged.
    EXPECT_EQ(readings(), 61);
    EXPECT_EQ(shownTexts(), QStringList{savedMessage(resultPath("Result.csv"))});
    const QList<QByteArray> lines = resultLines();
    // A wrong size stops the test here, before the loop indexes 60 entries.
    ASSERT_EQ(lines.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(lines[i], QByteArray::number(i + 1) + ";2.50");
    expectFinished();
}

TEST_F(MeasurementWindow, SingleReadingsTakeTheSecondsCountAndCountTowardsTheNumber) {
    startMeasurement("1", "3", "1");
    // Three ticks bring the seconds count to 300 ms, which the single reading below logs as 0.3.
    secondsTick(3);
    tick();
    run().cmdRead->click();
    EXPECT_EQ(run().tmrRead->tag(), "1000"); // neither count changes on a single reading
    EXPECT_EQ(run().Timer_seconds->tag(), "300");
    secondsTick(10);
    tick();
    // The lines stand in the order of the readings, although 0.3 follows 1. The third is a timed
    // reading again and logs 2 from the read count, so the 1300 ms then in the seconds count do
    // not appear. With one decimal 1.25 is written as 1.3.
    EXPECT_EQ(resultLines(), (QList<QByteArray>{"1;1.3", "0.3;1.3", "2;1.3"})); // times need not rise
    EXPECT_EQ(run().Text_amount->text(), "3");

    run().cmdRead->click(); // reading N + 1, a single one, ends it just the same
    EXPECT_EQ(shownTexts(), QStringList{savedMessage(resultPath("Result.csv"))});
    EXPECT_EQ(resultLines().size(), 3);
    expectFinished();
}

TEST_F(MeasurementWindow, PauseAtZeroAndResumeByClickingTheDisplay) {
    startMeasurement("3", "60", "2");
    run().hscrlFreq->setValue(0);
    EXPECT_EQ(run().txtSample->text(), "0");
    // Zero switches the read timer off and leaves its interval alone, since 1000 / 0 has no value.
    // The 333 ms kept this way are what the later click resumes with.
    EXPECT_FALSE(run().tmrRead->isEnabled());
    EXPECT_EQ(run().tmrRead->interval(), 333);
    EXPECT_TRUE(run().Timer_seconds->isTicking());

    // The seconds count goes on during the pause, so a single reading still gets a time: 5 ticks
    // of 100 ms make 0.5.
    secondsTick(5);
    run().cmdRead->click();
    EXPECT_EQ(resultLines(), QList<QByteArray>{"0.5;1.25"});

    QTest::mouseClick(run().txtVoltRead, Qt::LeftButton);
    EXPECT_TRUE(run().tmrRead->isTicking());
    EXPECT_EQ(run().tmrRead->interval(), 333);
    // Resuming does not move the bar or its number. Both stay at 0 while the timer runs again.
    EXPECT_EQ(run().hscrlFreq->value(), 0);
    EXPECT_EQ(run().txtSample->text(), "0");
}

TEST_F(MeasurementWindow, IndicatorTurnsAtEveryMousePressAndEveryLoggedReading) {
    startMeasurement("10", "60", "2");
    const QColor red(255, 0, 0), green(0, 255, 0);
    LedShape& led = *run().shapLed;

    // A right press reaches the press handling but does not click the button, which separates the
    // two causes of a turn.
    QTest::mousePress(run().cmdRead, Qt::RightButton);
    QTest::mouseRelease(run().cmdRead, Qt::RightButton);
    EXPECT_EQ(led.fillColor(), green); // the press alone; no click, no reading
    EXPECT_EQ(readings(), 0);

    // From green, the press turns the indicator red and the logged reading turns it green again,
    // so the unchanged colour stands for two turns.
    QTest::mouseClick(run().cmdRead, Qt::LeftButton);
    EXPECT_EQ(led.fillColor(), green); // turned at the press, back at the logged reading
    EXPECT_EQ(readings(), 1);

    QTest::keyClick(run().cmdRead, Qt::Key_Space);
    EXPECT_EQ(led.fillColor(), red); // a click by keyboard: only the reading turns it
    EXPECT_EQ(readings(), 2);

    // The second press of a double click comes as a double-click event: a press all the same.
    const QPointF centre = QRectF(run().cmdRead->rect()).center();
    // The event is built by hand so that only the second press arrives, without the first press
    // and the releases of a full double click. With the right button it causes no reading either.
    QMouseEvent secondPress(QEvent::MouseButtonDblClick, centre, run().cmdRead->mapToGlobal(centre),
                            Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(run().cmdRead, &secondPress);
    EXPECT_EQ(led.fillColor(), green);
    EXPECT_EQ(readings(), 2);
}

// The box, the counter and the file after a failed reading are the driver fault table's; here,
// what the window shows and keeps.
struct FailedReadingCase {
    const char* name;
    bool single; // "Единичное считывание" instead of a tick of the read timer
};

class FailedReading : public MeasurementWindow, public ::testing::WithParamInterface<FailedReadingCase> {};

TEST_P(FailedReading, ChangesNeitherDisplayNorIndicatorNorCountsAndTimedReadingsGoOn) {
    // Call 1 succeeds and leaves a display text, a colour and counts to compare with. Call 2 is
    // the failure under test.
    sim.failOn("DRV_AIVoltageIn", 2, ReadFailure).errorMessage(ReadFailure, "Simulated read failure");
    startMeasurement("3", "60", "2", 2.5f);
    secondsTick(2);
    tick();
    run().txtVoltRead->setText("before");

    if (GetParam().single)
        run().cmdRead->click();
    else
        tick();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(run().txtVoltRead->text(), "before");
    EXPECT_EQ(run().shapLed->fillColor(), QColor(0, 255, 0)); // as the first reading left it
    // A failed tick does not add its 333 ms. That is why the next good reading below logs 0.666
    // and not 0.999.
    EXPECT_EQ(run().tmrRead->tag(), "333");
    EXPECT_EQ(run().Timer_seconds->tag(), "200");
    EXPECT_TRUE(run().tmrRead->isTicking());

    tick();
    EXPECT_EQ(run().txtVoltRead->text(), "2.50");
    EXPECT_EQ(resultLines(), (QList<QByteArray>{"0.333;2.50", "0.666;2.50"}));
}

INSTANTIATE_TEST_SUITE_P(Readings, FailedReading,
                         ::testing::Values(FailedReadingCase{"Timed", false},
                                           FailedReadingCase{"Single", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasurementWindow, NoTickIsHandledWhileAReportBoxIsOpen) {
    sim.failOn("DRV_AIVoltageIn", 1, ReadFailure).errorMessage(ReadFailure, "Simulated read failure");
    startMeasurement("3", "60", "2");
    // The ticks fired from inside the box stand for timer events that arrive while a message box
    // is waiting for the user.
    fake.messages.onShow = [this](const ShownMessage&) {
        tick(3);
        secondsTick(3);
    };
    tick();
    EXPECT_EQ(shown().size(), 1u); // not one box on another
    // The three read ticks inside the box made no driver call, and the three seconds ticks were
    // not counted either. They are dropped, not made up for later.
    EXPECT_EQ(readings(), 1);
    EXPECT_EQ(run().Timer_seconds->tag(), "0");

    // The callback is removed first, so that the ticks below are handled with no box open.
    fake.messages.onShow = nullptr;
    tick();
    secondsTick();
    EXPECT_EQ(readings(), 2);
    // The time is that of a first reading, because neither the failure nor the dropped ticks added
    // to the count.
    EXPECT_EQ(resultLines(), QList<QByteArray>{"0.333;1.25"});
    EXPECT_EQ(run().Timer_seconds->tag(), "100");
}

// The checks in onShow run inside the click on the exit button, at the moment of the message. The
// comparison of shownTexts() afterwards proves that the message came and that they were run.
TEST_F(MeasurementWindow, ExitStopsBothTimersBeforeTheMessageAndKeepsTheDeviceOpen) {
    startMeasurement("3", "60", "2");
    secondsTick(4);
    tick();
    // What the finish has done when its message is shown: timers off, counts reset, file open.
    fake.messages.onShow = [this](const ShownMessage&) {
        EXPECT_FALSE(run().tmrRead->isEnabled());
        EXPECT_FALSE(run().Timer_seconds->isEnabled());
        EXPECT_EQ(run().Timer_seconds->tag(), "0");
        EXPECT_EQ(run().tmrRead->tag(), "0");
        EXPECT_TRUE(openInThisProcess(resultPath("Result.csv")));
        // The main window returns only after the message has been answered.
        EXPECT_FALSE(form().isVisible());
    };
    EXPECT_EQ(resultLines(), QList<QByteArray>{"0.333;1.25"}); // in the file while it is still open
    run().cmdExit->click();
    EXPECT_EQ(shownTexts(), QStringList{savedMessage(resultPath("Result.csv"))});
    EXPECT_EQ(shown()[0].title, "Kestrova");
    // During the message the file was still open. By the time the click returns it has been
    // closed.
    EXPECT_FALSE(openInThisProcess(resultPath("Result.csv")));
    EXPECT_EQ(form().focusWidget(), controls().cmdExit);
    EXPECT_TRUE(sim.traceOf("DRV_DeviceClose").isEmpty()); // the device stays open
    expectFinished();
}

TEST_F(MeasurementWindow, ExitBeforeAnyReadingLeavesAnEmptyFileAndNamesIt) {
    startMeasurement("3", "60", "2");
    run().cmdExit->click();
    EXPECT_EQ(shownTexts(), QStringList{savedMessage(resultPath("Result.csv"))});
    // The file is created at the start, not at the first line. This check is needed beside the
    // empty content to show that the file is really there.
    EXPECT_TRUE(QFile::exists(resultPath("Result.csv")));
    EXPECT_EQ(resultBytes(), QByteArray());
    expectFinished();
}

TEST_F(MeasurementWindow, CloseBoxFinishesOnce) {
    startMeasurement("3", "60", "2");
    tick(2);
    // close() returns true when the window accepts it. The single message below shows that
    // unloading does not run the finish a second time.
    EXPECT_TRUE(runForm().close());
    EXPECT_EQ(shownTexts(), QStringList{savedMessage(resultPath("Result.csv"))});
    EXPECT_EQ(resultLines().size(), 2);
    expectFinished();
}

TEST_F(MeasurementWindow, SecondMeasurementStartsFromTheDesignedValuesWithTheNextFile) {
    startMeasurement("3", "60", "2");
    // These steps move the counts, the display and the bar away from their initial values, so that
    // anything carried over to the next window would be noticed.
    tick(3);
    secondsTick(2);
    QTest::mousePress(run().cmdRead, Qt::RightButton);
    run().hscrlFreq->setValue(0);
    run().cmdExit->click();
    deleteUnloaded();
    // The saved message of the first measurement is dropped, so that shown() starts empty for the
    // second.
    shown().clear();

    setFields("10", "60", "2");
    pressRun();
    ASSERT_TRUE(runFormLoaded());
    const RunForm::Controls& c = run();
    EXPECT_EQ(c.Text_amount->text(), "0");
    EXPECT_EQ(c.txtVoltRead->text(), "0.00");
    EXPECT_EQ(c.Timer_seconds->tag(), "0");
    EXPECT_EQ(c.tmrRead->tag(), "0");
    EXPECT_EQ(c.shapLed->fillColor(), QColor(255, 0, 0));
    EXPECT_EQ(c.hscrlFreq->value(), 10);
    EXPECT_EQ(c.tmrRead->interval(), 100);
    EXPECT_TRUE(c.tmrRead->isTicking());
    // The first measurement's Result.csv is still in the folder, so the second one takes the next
    // name.
    EXPECT_EQ(runForm().resultFilePath(), resultPath("Result_1.csv"));
    tick();
    EXPECT_EQ(resultLines("Result_1.csv"), QList<QByteArray>{"0.1;1.25"});
    // The first file keeps its three lines, so the new reading went only to the new file.
    EXPECT_EQ(resultLines().size(), 3);
}

TEST_F(MeasurementWindow, RunsOnItsOwnTimersToTheRequestedNumber) {
    startMeasurement("10", "5", "2");
    // Six readings at 100 ms take well under a second. The 10 seconds are only a limit for a slow
    // machine, and waiting ends as soon as the form is unloaded.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !runFormLoaded(); }, 10000)) << "the measurement did not end";
    EXPECT_EQ(shownTexts(), QStringList{savedMessage(resultPath("Result.csv"))});
    // The times are exact even with real timers, because each is a sum of intervals and not a
    // clock reading.
    EXPECT_EQ(resultLines(), (QList<QByteArray>{"0.1;1.25", "0.2;1.25", "0.3;1.25", "0.4;1.25", "0.5;1.25"}));
    EXPECT_EQ(readings(), 6);
    expectFinished();
}

TEST_F(MeasurementWindow, SecondsCountCountsTheTicksThatArrived) {
    startMeasurement("3", "60", "2");
    // With the read timer paused no reading can end the measurement or log anything while the
    // seconds are counted.
    run().hscrlFreq->setValue(0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return run().Timer_seconds->tag().toInt() >= 500; }, 10000))
        << "the seconds timer did not count";
    const int count = run().Timer_seconds->tag().toInt();
    EXPECT_EQ(count % 100, 0);
    // The timer was already running when the clock was started, so its first tick may come early:
    // a count of 500 can be reached after little more than 400 ms. There is no lower bound,
    // because late or merged ticks only make the count smaller.
    EXPECT_LE(count, clock.elapsed() + 100);
    EXPECT_EQ(readings(), 0); // paused: the read timer stays off
}

} // namespace
} // namespace kestrova
