// The program in a process of its own for the crash test: the real start over the stand-in,
// the first board chosen and a long measurement started. After every logged reading it prints
// the counter on a line of its own, so the parent knows what was counted when it kills it.
//   measurement_child PROGRAM_DIRECTORY fast|timer
// "fast" calls the read timer's handler in a loop; "timer" lets the window's own read timer
// run at 10 readings per second.

#include "app/application.h"
#include "main_window/main_form.h"
#include "platform/native_file_system.h"
#include "platform/posix_library_loader.h"
#include "platform/posix_result_output.h"
#include "platform/private_profile_file.h"
#include "run_window/run_form.h"
#include "support/fake_platform.h"
#include "support/fake_printer_service.h"
#include "widgets/choice_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstring>

using namespace kestrova;
using namespace kestrova::testing;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool fast = argc == 3 && std::strcmp(argv[2], "fast") == 0;
    if (argc != 3 || (!fast && std::strcmp(argv[2], "timer") != 0)) {
        std::fputs("usage: measurement_child PROGRAM_DIRECTORY fast|timer\n", stderr);
        return 2;
    }

    RecordingMessageBoxService messages;
    messages.onShow = [](const ShownMessage& message) {
        std::fprintf(stderr, "box: %s\n", message.text.toLocal8Bit().constData());
    };
    NativeFileSystem files;
    PosixLibraryLoader libraries(QStringLiteral(KESTROVA_DRIVER_DIR));
    RecordingShellService shell;
    PrivateProfileFile profiles;
    FakePrinterService printers;
    PosixResultOutput resultOutput;
    Platform platform{messages,
                      files,
                      libraries,
                      shell,
                      profiles,
                      printers,
                      resultOutput,
                      RegionalFormat{u'.'},
                      QString::fromLocal8Bit(argv[1])};

    Application program(platform);
    program.start();
    MainForm& form = program.mainForm();
    const MainForm::Controls& c = form.controls();
    c.lstDevice->setCurrentRow(0);
    emit c.lstDevice->chosen();
    c.Text_frequency->setText(QStringLiteral("10"));
    c.Text_amount->setText(QStringLiteral("1000000"));
    c.Text_comma->setText(QStringLiteral("3"));
    c.cmdRun->click();
    RunForm* window = form.measurementStart().runForm();
    if (!window || !messages.shown.empty()) {
        std::fputs("the measurement did not start\n", stderr);
        return 1;
    }
    QObject::connect(window->controls().Text_amount, &QLineEdit::textChanged, [](const QString& counter) {
        std::printf("%s\n", counter.toLatin1().constData());
        std::fflush(stdout);
    });
    if (!fast)
        return QApplication::exec();
    while (form.measurementStart().runForm() == window)
        window->tmrRead_Timer();
    return 1;
}
