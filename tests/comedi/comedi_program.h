#pragma once

#include "app/application.h"
#include "core/shared_state.h"
#include "main_window/main_form.h"
#include "run_window/run_form.h"
#include "support/fake_platform.h"
#include "support/user_steps.h"
#include "test_board.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace kestrova::testing {

// The whole program on the comedi driver library in a fresh program directory, with the
// message boxes recorded and answered at once, driven through its windows as a user would.
// Public, so the steps of a table's rows can take them.
class ComediProgram : public ::testing::Test {
public:
    void start() {
        application = std::make_unique<Application>(fake.platform());
        application->start();
    }

    MainForm& form() { return application->mainForm(); }
    const MainForm::Controls& controls() { return form().controls(); }
    SharedState& state() { return application->state(); }

    // The board /dev/comedi0 with that channel and range, ready for "Запуск...".
    void chooseBoard(int channel, int range = 0) {
        chooseItem(*controls().lstDevice, 0);
        chooseItem(*controls().lstChannel, channel);
        chooseItem(*controls().lstVoltageRange, range);
    }

    RunForm* runForm() { return form().measurementStart().runForm(); }
    int counter() {
        RunForm* window = runForm();
        return window ? window->controls().Text_amount->text().toInt() : -1;
    }
    void tick() { readTimerTick(*runForm()); }

    QStringList resultFiles() const {
        return QDir(fake.programDirectory()).entryList({"Result*.csv"}, QDir::Files, QDir::Name);
    }
    QByteArray resultBytes(const QString& name) const {
        QFile file(fake.programFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList texts(const QString& title) const { return fake.messages.texts(title); }

    FakePlatform fake{QStringLiteral(COMEDI_DRIVER_DIR)};
    std::unique_ptr<Application> application;
};

} // namespace kestrova::testing
