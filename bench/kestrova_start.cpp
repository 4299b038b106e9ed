// The program's own start sequence (as in src/app/main.cpp), left at the main window's first
// paint, so its start-up can be timed against the bare window without hooks in the program.
#include "app/application.h"
#include "first_expose_exit.h"
#include "platform/native_platform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const kestrova::bench::FirstExposeExit exit(kestrova::bench::idleMillisecondsArgument(argc, argv));
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/kestrova.png")));

    kestrova::NativePlatform platform;
    kestrova::Application program(platform.platform());
    program.start();
    return QApplication::exec();
}
