#pragma once

#include "run_window/run_form.h"
#include "support/main_window_fixture.h"
#include "widgets/choice_list.h"
#include "widgets/interval_timer.h"
#include "widgets/led_shape.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace kestrova::testing {

// The program with a measurable board chosen through the device list, ready for "Запуск...".
class MeasurementFixture : public MainWindowFixture {
protected:
    static constexpr float BoardVolts = 1.25f;

    static SimDevice board(float volts = BoardVolts) {
        SimDevice device = SimDriver::measurableBoard();
        device.constantVoltage = volts;
        return device;
    }

    void startWithBoard(const SimDevice& device = board()) {
        sim.devices({device});
        start();
        ChoiceList* list = controls().lstDevice;
        QListWidgetItem* item = list->item(0);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(controls().cmdRun->isEnabled());
    }

    void setFields(const QString& frequency, const QString& amount, const QString& decimals) {
        controls().Text_frequency->setText(frequency);
        controls().Text_amount->setText(amount);
        controls().Text_comma->setText(decimals);
    }

    void pressRun() { controls().cmdRun->click(); }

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
            runForm().tmrRead_Timer();
    }
    void secondsTick(int count = 1) {
        for (int i = 0; i < count; ++i)
            runForm().Timer_seconds_Timer();
    }

    // Lets the unloaded window go, as the event loop would.
    static void deleteUnloaded() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString resultPath(const QString& name) const { return fake.programFile(name); }
    QByteArray resultBytes(const QString& name = QStringLiteral("Result.csv")) const {
        QFile file(resultPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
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
