#pragma once

#include "run_window/run_form.h"
#include "support/main_window_fixture.h"
#include "support/printing.h"
#include "support/user_steps.h"
#include "widgets/choice_list.h"
#include "widgets/interval_timer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <dlfcn.h>

namespace kestrova::testing {

// Every line of a result file is "time;value" with CR LF, and nothing follows the last.
inline bool allLinesWhole(const QByteArray& bytes) {
    static const QRegularExpression line(QStringLiteral("^-?\\d+(\\.\\d+)?;-?\\d+\\.\\d*$"));
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray& text : lines) {
        if (!text.endsWith('\r'))
            return false;
        text.chop(1);
        if (!line.match(QString::fromLatin1(text)).hasMatch())
            return false;
    }
    return true;
}

// The whole program over the stand-in, with the steps a user takes, and a way to start the
// program again in the same process. The fixture holds the stand-in loaded, so a later start
// finds it as the earlier one left it: its call counters run on across starts.
class ProgramRuns : public MainWindowFixture {
protected:
    ProgramRuns() : standIn_(dlopen(KESTROVA_DRIVER_DIR "/libadsapi32.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~ProgramRuns() override {
        if (standIn_)
            dlclose(standIn_);
    }

    static constexpr float BoardVolts = 1.25f;

    static SimDevice board() {
        SimDevice device = SimDriver::measurableBoard(0);
        device.constantVoltage = BoardVolts;
        return device;
    }
    static SimDevice boardWithModules() {
        SimDevice device;
        device.number = 2;
        device.name = "COM1 <ADAM-4000>";
        device.subDeviceCount = 2;
        device.moduleNames = {"ADAM-4017 Address=01H", "ADAM-4018 Address=02H"};
        return device;
    }

    // The next start of the program: the earlier main window must have been closed.
    void startAgain() {
        application.reset();
        application = std::make_unique<Application>(fake.platform());
        application->start();
    }

    void choose(int row) { chooseItem(*controls().lstDevice, row); }
    void setFields(const QString& frequency, const QString& amount, const QString& decimals) {
        testing::setFields(controls(), frequency, amount, decimals);
    }

    RunForm* runForm() { return application ? form().measurementStart().runForm() : nullptr; }
    // The measurement window's counter, or -1 without a measurement window.
    int counter() {
        RunForm* window = runForm();
        return window ? window->controls().Text_amount->text().toInt() : -1;
    }
    void tick() { readTimerTick(*runForm()); }
    void singleReading() { runForm()->controls().cmdRead->click(); }
    static void deleteUnloaded() { testing::deleteUnloaded(); }

    QStringList resultFiles() const {
        return QDir(fake.programDirectory()).entryList({"Result*.csv"}, QDir::Files, QDir::Name);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Lines of the open measurement's file, or -1 without a measurement window.
    int linesOfOpenFile() {
        RunForm* window = runForm();
        return window ? static_cast<int>(bytesOf(window->resultFilePath()).count("\r\n")) : -1;
    }

    QStringList texts(const QString& title) const { return fake.messages.texts(title); }

private:
    void* standIn_;
};

} // namespace kestrova::testing
