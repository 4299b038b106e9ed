/*
 * Drives a measurement test from the board to the result file. The board goes into the simulated
 * driver's configuration, the program starts, and a click picks the device, after which the run
 * button must be enabled. A test then fills in the fields, presses the button, steps the two
 * timers by hand and reads the file or the shown messages. The order matters: the window helpers
 * need a started program, and runForm() throws until a measurement window is loaded.
 */
#pragma once

#include "run_window/run_form.h"
#include "support/main_window_fixture.h"
#include "support/user_steps.h"
#include "widgets/choice_list.h"
#include "widgets/interval_timer.h"
#include "widgets/led_shape.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace kestrova::testing {

// The program with a measurable board chosen through the device list, ready for "Запуск...".
class MeasurementFixture : public MainWindowFixture {
protected:
    // 1.25 has an exact binary form, so it passes from float to double and through the
    // configuration text unchanged.
    static constexpr float BoardVolts = 1.25f;

    static SimDevice board(float volts = BoardVolts) {
        SimDevice device = SimDriver::measurableBoard();
        device.constantVoltage = volts;
        return device;
    }

    void startWithBoard(const SimDevice& device = board()) {
        // start() applies `sim`, so the device has to be in it by then.
        sim.devices({device});
        start();
        chooseItem(*controls().lstDevice, 0);
        ASSERT_TRUE(controls().cmdRun->isEnabled());
    }

    void setFields(const QString& frequency, const QString& amount, const QString& decimals) {
        testing::setFields(controls(), frequency, amount, decimals);
    }

    // "Запуск..."; the window it loads is noted, so a test can tell whether it went away.
    void pressRun() {
        // A click that loads no window leaves `opened` alone, so it may still point at an earlier
        // window.
        controls().cmdRun->click();
        if (RunForm* window = form().measurementStart().runForm())
            opened = window;
    }

    // The loaded measurement window; the test fails where there is none.
    RunForm& runForm() {
        RunForm* window = form().measurementStart().runForm();
        if (!window)
            throw std::runtime_error("no measurement window is loaded");
        return *window;
    }
    bool runFormLoaded() { return form().measurementStart().runForm() != nullptr; }
    const RunForm::Controls& run() { return runForm().controls(); }

    void tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            readTimerTick(runForm());
    }
    void secondsTick(int count = 1) {
        for (int i = 0; i < count; ++i)
            secondsTimerTick(runForm());
    }
    static void deleteUnloaded() { testing::deleteUnloaded(); }

    QString resultPath(const QString& name) const { return fake.programFile(name); }
    QByteArray resultBytes(const QString& name = QStringLiteral("Result.csv")) const {
        QFile file(resultPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The bytes "a\r\nb\r\n" split into "a\r", "b\r" and an empty piece; the empty one is dropped
    // and the CRs are cut, which leaves "a" and "b". An empty file gives no lines. A file that
    // cannot be opened arrives as the text "<missing>", which fails the CR check.
    QList<QByteArray> resultLines(const QString& name = QStringLiteral("Result.csv")) const {
        QList<QByteArray> lines = resultBytes(name).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray& line : lines) {
            EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
            line.chop(1);
        }
        return lines;
    }

    // The measurement window that "Запуск..." loaded last, until it is destroyed.
    QPointer<RunForm> opened;

    static QString savedMessage(const QString& path) {
        return QStringLiteral("Измерения сохранены в файле ") + QDir::toNativeSeparators(path) + u'.';
    }
    QStringList shownTexts() {
        QStringList texts;
        for (const ShownMessage& message : shown())
            texts << message.text;
        return texts;
    }
};

} // namespace kestrova::testing
