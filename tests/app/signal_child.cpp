// The program in a process of its own for the termination-signal test: the real message boxes
// and the program's unattended end, over the stand-in, with the program directory named by
// the bytes of the first argument, brought into one state:
//   signal_child PROGRAM_DIRECTORY idle|measuring|box|help
// It prints "ready" once it is there, "counted N" after every logged reading and "box" just
// before every box opens; then it runs until it ends.

#include "app/application.h"
#include "app/unattended_end.h"
#include "help_window/help_launcher.h"
#include "main_window/main_form.h"
#include "platform/file_names.h"
#include "platform/native_file_system.h"
#include "platform/posix_library_loader.h"
#include "platform/posix_result_output.h"
#include "platform/private_profile_file.h"
#include "platform/qt_message_box_service.h"
#include "run_window/run_form.h"
#include "support/fake_platform.h"
#include "support/fake_printer_service.h"
#include "widgets/choice_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>

using namespace kestrova;

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The real boxes, announced to the parent just before each one waits.
class AnnouncedBoxes final : public MessageBoxService {
public:
    explicit AnnouncedBoxes(QtMessageBoxService& boxes) : boxes_(boxes) {}
    void showMessage(const QString& text, const QString& title) override {
        say("box " + title.toUtf8());
        boxes_.showMessage(text, title);
    }

private:
    QtMessageBoxService& boxes_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray state = argc == 3 ? QByteArray(argv[2]) : QByteArray();
    if (!QByteArrayList{"idle", "measuring", "box", "help"}.contains(state)) {
        std::fputs("usage: signal_child PROGRAM_DIRECTORY idle|measuring|box|help\n", stderr);
        return 2;
    }

    QtMessageBoxService realBoxes;
    AnnouncedBoxes boxes(realBoxes);
    NativeFileSystem files;
    PosixLibraryLoader libraries(QStringLiteral(KESTROVA_DRIVER_DIR));
    testing::RecordingShellService shell;
    PrivateProfileFile profiles;
    testing::FakePrinterService printers;
    PosixResultOutput resultOutput;
    Platform platform{boxes,
                      files,
                      libraries,
                      shell,
                      profiles,
                      printers,
                      resultOutput,
                      RegionalFormat{u'.'},
                      file_names::decode(argv[1])};

    Application program(platform);
    UnattendedEnd unattendedEnd(program, realBoxes);
    program.start();
    MainForm& form = program.mainForm();
    const MainForm::Controls& c = form.controls();
    c.Text_frequency->setText(QStringLiteral("10"));
    c.Text_amount->setText(QStringLiteral("1000000"));
    c.Text_comma->setText(QStringLiteral("3"));

    if (state == "measuring" || state == "box") {
        c.lstDevice->setCurrentRow(0);
        emit c.lstDevice->chosen();
        c.cmdRun->click();
        RunForm* window = form.measurementStart().runForm();
        if (!window) {
            std::fputs("the measurement did not start\n", stderr);
            return 1;
        }
        QObject::connect(window->controls().Text_amount, &QLineEdit::textChanged,
                         [](const QString& counter) { say("counted " + counter.toLatin1()); });
    } else if (state == "help") {
        c.Command_help->click();
        if (!form.helpLauncher().helpForm() || form.isEnabled()) {
            std::fputs("the help window did not open\n", stderr);
            return 1;
        }
    }
    QTimer::singleShot(0, [] { say("ready"); });
    return QApplication::exec();
}
