/*
 * Runs one measurement window: it reads voltages on a timer or a button press, shows them and logs
 * them to a result file until the wanted number is reached. The constructor builds and connects
 * the controls, then Form_Load() creates the file. tmrRead_Timer() and cmdRead_Click() both fill
 * the shared driver request and pass the reading to UpDateValue(), which logs it or ends the run
 * through cmdExit_Click(). Elapsed time lives as text in the timers' tags, the number of logged
 * readings in Text_amount. Each handler body runs inside procedure(), which holds ticks off and
 * traps failures.
 */
#include "run_form.h"

#include "core/reports.h"
#include "core/shared_state.h"
#include "core/trap.h"
#include "driver/adsapi.h"
#include "main_window/main_form.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "platform/result_file_names.h"
#include "widgets/classic_scroll_bar.h"
#include "widgets/interval_timer.h"
#include "widgets/led_shape.h"
#include "widgets/window_style.h"
#include "widgets/wrapping_button.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <limits>
#include <optional>

namespace kestrova {
namespace {

// In milliseconds: Timer_seconds adds this much to its tag at each tick it handles, so single
// readings are timed in steps of 0.1 s.
constexpr int SecondsTimerInterval = 100;
constexpr int HighestFrequency = 10;

// The two large displays: "Times New Roman", or its metric twin where it is not installed.
QFont displayFont(double pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

QLineEdit* display(QLineEdit* field, double pointSize) {
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setFont(displayFont(pointSize));
    return field;
}

} // namespace

// A count rather than a flag, because procedures nest: a timed reading that ends the run holds
// three at once, for tmrRead_Timer, UpDateValue and cmdExit_Click.
RunForm::TickHold::TickHold(RunForm& form) : form_(&form) {
    ++form.running_;
}

RunForm::TickHold::~TickHold() {
    // A hold whose form_ is null has no counter to lower.
    if (form_)
        --form_->running_;
}

RunForm::RunForm(AppContext& context, MainForm& mainForm)
    : context_(context), mainForm_(mainForm), twips_(logicalDpiX()), resultFile_(context.platform) {
    // Qt deletes the form after an accepted close, so it must live on the heap. The deletion is
    // deferred to the event loop, which lets the procedures that led to close() return first.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Run_form"));
    setWindowTitle(QStringLiteral("Считывание напряжения"));
    // The order matters: createControls() sets the scroll bar to 10 while nothing is connected, so
    // no handler runs on a half-built window. Form_Load() then calls hscrlFreq_Change() itself to
    // bring the timer and txtSample in line.
    createControls();
    applyFixedDialogFrame(*this, twips_.toPixels(6384), twips_.toPixels(2040), true);
    move(twips_.toPixels(2112), twips_.toPixels(1500));
    connectHandlers();
    Form_Load();
}

RunForm::~RunForm() = default;

void RunForm::createControls() {
    setFont(designFont());
    ControlFactory make(this, twips_);
    Controls& c = controls_;

    c.shapLed = make.place(new LedShape(IndicatorRed), "shapLed", 120, 120, 255, 255);
    c.labVolt = make.label("labVolt", QStringLiteral("Считывание вольт"), 360, 120, 1815, 255);
    c.txtVoltRead =
        display(make.place(new QLineEdit(QStringLiteral("0.00")), "txtVoltRead", 120, 360, 2295, 516), 20.4);
    c.txtVoltRead->setAccessibleName(c.labVolt->text());
    c.Label1 = make.label("Label1", QStringLiteral("Кол-во измерений"), 2640, 120, 1812, 252);
    // This text is the counter itself: UpDateValue() parses it, adds 1 and writes it back, so it
    // has to stay a number and start at 0.
    c.Text_amount =
        display(make.place(new QLineEdit(QStringLiteral("0")), "Text_amount", 2640, 360, 1935, 504), 19.8);
    c.Text_amount->setAccessibleName(c.Label1->text());
    c.cmdRead = make.place(new WrappingButton(QStringLiteral("Единичное считывание")), "cmdRead", 4800, 120,
                           1455, 495);
    c.cmdExit = make.place(new WrappingButton(QStringLiteral("Выход")), "cmdExit", 4800, 720, 1455, 495);

    c.frmSampleRate =
        make.place(new QGroupBox(QStringLiteral("Частота измерений")), "frmSampleRate", 120, 1080, 3495, 855);
    // The frame's line runs through the middle of its caption, as in the design, so the children
    // placed near its top stay clear of it.
    c.frmSampleRate->setStyleSheet(QStringLiteral(
        "QGroupBox#frmSampleRate { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
        "QGroupBox#frmSampleRate::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    ControlFactory inFrame(c.frmSampleRate, twips_);
    c.hscrlFreq = inFrame.place(new ClassicScrollBar, "hscrlFreq", 120, 240, 3255, 255);
    c.hscrlFreq->setRange(0, HighestFrequency);
    c.hscrlFreq->setSingleStep(1);
    // As large as the whole range, so one page step goes from one end to the other.
    c.hscrlFreq->setPageStep(10);
    c.hscrlFreq->setValue(HighestFrequency);
    c.hscrlFreq->setAccessibleName(c.frmSampleRate->title());
    c.labFrequencyLow =
        inFrame.label("labFrequencyLow", QStringLiteral("0 (остановка)"), 120, 480, 1455, 255);
    c.labFreqHigh = inFrame.label("labFreqHigh", QStringLiteral("10 (изм/сек)"), 2160, 480, 1215, 255);
    // The initial text is a placeholder that hscrlFreq_Change() overwrites during Form_Load().
    c.txtSample = inFrame.place(new QLineEdit(QStringLiteral("txtSample")), "txtSample", 1440, 600, 495, 285);
    c.txtSample->setReadOnly(true);
    c.txtSample->setEnabled(false);
    // Under the frame's style sheet its children would fall back to the default font.
    for (QWidget* child : std::initializer_list<QWidget*>{c.labFrequencyLow, c.labFreqHigh, c.txtSample})
        child->setFont(designFont());

    c.Timer_seconds = new IntervalTimer(this, SecondsTimerInterval, true);
    c.Timer_seconds->setObjectName(QStringLiteral("Timer_seconds"));
    // The interval of 0 lasts until Form_Load() runs hscrlFreq_Change(), which sets 100 ms for the
    // starting value of 10.
    c.tmrRead = new IntervalTimer(this, 0, true);
    c.tmrRead->setObjectName(QStringLiteral("tmrRead"));

    QWidget* const tabOrder[] = {c.cmdRead, c.cmdExit, c.hscrlFreq, c.txtVoltRead, c.Text_amount};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void RunForm::connectHandlers() {
    const Controls& c = controls_;
    connect(c.hscrlFreq, &QScrollBar::valueChanged, this, [this] { hscrlFreq_Change(); });
    connect(c.Timer_seconds, &IntervalTimer::tick, this, [this] { Timer_seconds_Timer(); });
    connect(c.tmrRead, &IntervalTimer::tick, this, [this] { tmrRead_Timer(); });
    connect(c.cmdRead, &QPushButton::clicked, this, [this] { cmdRead_Click(); });
    connect(c.cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    // The filter sees the press before the button does, while clicked comes with the release, so
    // the indicator changes before the reading is taken.
    c.cmdRead->installEventFilter(this);
    c.txtVoltRead->installEventFilter(this);
}

bool RunForm::eventFilter(QObject* watched, QEvent* event) {
    // The second press of a double click arrives as a double-click event.
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == controls_.cmdRead && press) {
        cmdRead_MouseDown();
    } else if (watched == controls_.txtVoltRead && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A line edit has no clicked signal; a left release inside the field stands in for one,
        // and a release after dragging out of it is ignored.
        if (mouse->button() == Qt::LeftButton &&
            controls_.txtVoltRead->rect().contains(mouse->position().toPoint()))
            txtVoltRead_Click();
    }
    // Handled events are passed on too, so the button still clicks and the field still takes its
    // selection.
    return QWidget::eventFilter(watched, event);
}

// Each procedure of the window runs under its trap; the line numbers of their steps skip the
// lines without a step of their own (see Trap::at).
template <typename Body> void RunForm::procedure(const char* name, Body&& body) {
    // Declared before trapped() runs, the hold outlasts it and so also covers whatever trapped()
    // does with a failure.
    const TickHold hold(*this);
    trapped(context_.reports, name, std::forward<Body>(body));
}

// Reverses text() below: both use the same regional settings, so a tag or counter written by one
// can be read by the other.
double RunForm::number(const QString& text) const {
    return numbers::toDouble(text, context_.platform.regional);
}

QString RunForm::text(double number) const {
    return numbers::generalFormat(number, context_.platform.regional);
}

void RunForm::Form_Load() {
    procedure("Form_Load", [&](Trap& t) {
        t.at(3);
        hscrlFreq_Change();
        t.at(4);
        // Starts at 1 because name 0 is tried before the loop. If names 0 and 1 are taken, the
        // loop sets candidate 1, then 2, and stops on 2 with counter at 3.
        std::int32_t counter = 1;
        t.at(5);
        QString candidate = result_file_names::nameOf(0);
        t.at(6);
        while (resultFile_.nameTaken(candidate)) {
            t.at(7);
            candidate = result_file_names::nameOf(counter);
            t.at(8);
            // Tested before the increment, since overflow of a signed integer is undefined
            // behaviour in C++.
            if (counter == std::numeric_limits<std::int32_t>::max())
                throw Failure::overflow();
            ++counter;
            // The loop condition runs next, so a failure in nameTaken() belongs to step 6 again
            // and not to step 8.
            t.at(6);
        }
        t.at(10);
        resultFile_.setName(candidate);
        t.at(11);
        resultFile_.takeFreeFileNumber();
        t.at(12);
        resultFile_.create();
    });
}

void RunForm::hscrlFreq_Change() {
    procedure("hscrlFreq_Change", [&](Trap& t) {
        const int value = controls_.hscrlFreq->value();
        t.at(2);
        controls_.txtSample->setText(QString::number(value));
        t.at(3);
        controls_.tmrRead->setEnabled(true);
        t.at(4);
        // Zero stops the timer and keeps the division from being reached with it. Otherwise the
        // rate becomes a period in whole milliseconds: 10 gives 100, 3 gives 333, and 7 gives
        // 142.86, rounded to 143.
        if (value == 0)
            controls_.tmrRead->setEnabled(false);
        else
            controls_.tmrRead->setInterval(static_cast<std::int32_t>(std::nearbyint(1000.0 / value)));
    });
}

void RunForm::Timer_seconds_Timer() {
    // Asked before procedure(), which places a TickHold of its own.
    if (ticksHeld())
        return;
    procedure("Timer_seconds_Timer", [&](Trap& t) {
        IntervalTimer& timer = *controls_.Timer_seconds;
        t.at(2);
        // The tag counts handled ticks, not clock time: 1200 becomes 1300 after a tick of 100 ms,
        // and a tick that was held off adds nothing.
        timer.setTag(text(number(timer.tag()) + timer.interval()));
    });
}

void RunForm::tmrRead_Timer() {
    if (ticksHeld())
        return;
    procedure("tmrRead_Timer", [&](Trap& t) {
        SharedState& state = context_.state;
        AdsApi& driver = context_.driver;
        adsapi::VoltageReadRequest& request = state.voltageReadRequest;
        float reading = 0;
        t.at(3);
        request.channel = state.channelGainSelection.channel;
        t.at(4);
        request.gainCode = state.channelGainSelection.gainCode;
        t.at(5);
        request.triggerMode = 0;
        t.at(6);
        // Set anew for each call, because the request is shared state while reading is a local of
        // this call.
        request.voltage = driver.addressOf(reading);
        t.at(7);
        state.lastDriverError = driver.aiVoltageIn(state.activeDeviceHandle, &request);
        // A driver that keeps failing with the same code shows its box once: a new box after
        // every tick would leave the user no moment to reach "Выход".
        const Reports::DriverErrorBox box = state.lastDriverError == silencedTimedError_
                                                ? Reports::DriverErrorBox::Held
                                                : Reports::DriverErrorBox::Shown;
        if (context_.reports.driverErrorReported(t, 8, box)) {
            silencedTimedError_ = state.lastDriverError;
            return;
        }
        // A successful reading ends the silence, so the same code shows its box again if it
        // returns later. A different code shows its box at once.
        silencedTimedError_ = 0;
        IntervalTimer& timer = *controls_.tmrRead;
        t.at(13);
        // Advanced after a successful read, so failed ticks add no time. The current interval is
        // added: three readings at 100 ms and one at 200 ms make 500.
        timer.setTag(text(number(timer.tag()) + timer.interval()));
        t.at(14);
        // Zero tells UpDateValue() to take the time from tmrRead's tag.
        std::int16_t timed = 0;
        UpDateValue(reading, timed);
    });
}

void RunForm::cmdRead_Click() {
    procedure("cmdRead_Click", [&](Trap& t) {
        SharedState& state = context_.state;
        AdsApi& driver = context_.driver;
        adsapi::VoltageReadRequest& request = state.voltageReadRequest;
        float reading = 0;
        t.at(4);
        request.channel = state.channelGainSelection.channel;
        t.at(5);
        request.gainCode = state.channelGainSelection.gainCode;
        t.at(6);
        request.triggerMode = 0;
        t.at(7);
        request.voltage = driver.addressOf(reading);
        t.at(8);
        state.lastDriverError = driver.aiVoltageIn(state.activeDeviceHandle, &request);
        if (context_.reports.driverErrorReported(t, 9))
            return;
        // A good single reading also ends the silence, so the next failing tick shows its box even
        // if its code was shown before.
        silencedTimedError_ = 0;
        t.at(14);
        // Nonzero selects the tag of Timer_seconds, which the scroll bar does not stop, so a
        // single reading has a time even at rate 0.
        std::int16_t single = 1;
        UpDateValue(reading, single);
    });
}

void RunForm::cmdRead_MouseDown() {
    procedure("cmdRead_MouseDown", [&](Trap& t) {
        t.at(2);
        // UpDateValue() toggles again when the reading is logged, so a press and its logged
        // reading take the indicator from red to green and back.
        toggleIndicator();
    });
}

void RunForm::txtVoltRead_Click() {
    procedure("txtVoltRead_Click", [&](Trap& t) {
        t.at(2);
        // This restarts timed reading even with the scroll bar at 0; the interval is then the last
        // one set for a nonzero value.
        controls_.tmrRead->setEnabled(true);
    });
}

void RunForm::toggleIndicator() {
    LedShape& led = *controls_.shapLed;
    led.setFillColor(led.fillColor() == IndicatorRed ? IndicatorGreen : IndicatorRed);
}

void RunForm::UpDateValue(float& reading, std::int16_t& flag) {
    procedure("UpDateValue", [&](Trap& t) {
        const Controls& c = controls_;
        t.at(2);
        const QString readingText =
            numbers::formatReading(reading, context_.state.readingFormat, context_.platform.regional);
        // The same text again would only lay out and repaint the display for nothing.
        if (c.txtVoltRead->text() != readingText)
            c.txtVoltRead->setText(readingText);
        t.at(3);
        // With a limit of 3, readings are logged at counts 0, 1 and 2; the next one is displayed
        // but finds 3 > 3 false and ends the run unlogged. The limit is read from the main window
        // each time, and a reading that arrives while this window is not visible ends the run too.
        if (number(mainForm_.controls().Text_amount->text()) > number(c.Text_amount->text()) && isVisible()) {
            t.at(4);
            const QString& count = flag != 0 ? c.Timer_seconds->tag() : c.tmrRead->tag();
            resultFile_.appendLine(static_cast<std::int64_t>(number(count)), readingText);
            t.at(5);
            // Counted after the line is written: if appendLine() throws, the counter and the
            // indicator stay as they were.
            c.Text_amount->setText(text(number(c.Text_amount->text()) + 1));
            t.at(6);
            toggleIndicator();
        } else {
            t.at(8);
            cmdExit_Click();
        }
    });
}

void RunForm::cmdExit_Click() {
    procedure("cmdExit_Click", [&](Trap& t) {
        const Controls& c = controls_;
        t.at(2);
        // Both timers stop before a message is shown, so no further reading is started while the
        // user has it open.
        c.tmrRead->setEnabled(false);
        t.at(3);
        // The disabled state also marks the finish as done: Form_Unload() checks it and does not
        // finish a second time.
        c.Timer_seconds->setEnabled(false);
        t.at(4);
        c.Timer_seconds->setTag(QStringLiteral("0"));
        t.at(5);
        c.tmrRead->setTag(QStringLiteral("0"));
        // The check has to precede close() at step 7, since wasRemoved() answers false once the
        // file is let go.
        t.at(6);
        // A file removed meanwhile is not said to be saved. The finish goes on, as below.
        if (resultFile_.wasRemoved())
            showFailureReport(context_.reports, t, Failure::fileNotFound(resultFile_.path()));
        else
            context_.reports.message(resultFile_.savedMessage());
        t.at(7);
        // The file is let go even if the close reports trouble, so nothing is written to it
        // again. A failed sync is reported and the finish goes on: stopping here would strand
        // the user in a window whose timers are already off, with the main window hidden.
        if (const std::optional<Failure> failure = resultFile_.close())
            showFailureReport(context_.reports, t, *failure);
        t.at(8);
        // Shown before this window closes: by default Qt quits the application when its last
        // visible window is closed.
        mainForm_.show();
        t.at(9);
        mainForm_.activateWindow();
        mainForm_.controls().cmdExit->setFocus();
        t.at(10);
        // Reached from Form_Unload, this merges with the closing already under way.
        if (!unloading_)
            close();
    });
}

void RunForm::Form_Unload() {
    procedure("Form_Unload", [&](Trap& t) {
        t.at(2);
        // Still enabled means the window is being closed without "Выход" or a reached limit, so
        // the finish runs from here. After cmdExit_Click() has called close(), the timer is off
        // and this is skipped.
        if (controls_.Timer_seconds->isEnabled())
            cmdExit_Click();
    });
}

void RunForm::closeEvent(QCloseEvent* event) {
    // Set before Form_Unload(), so that a cmdExit_Click() reached from there does not call close()
    // again.
    unloading_ = true;
    Form_Unload();
    loaded_ = false;
    // The closing is never refused.
    event->accept();
}

} // namespace kestrova
