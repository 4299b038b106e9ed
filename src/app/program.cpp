#include "program.h"

#include "application.h"
#include "platform/native_platform.h"
#include "unattended_end.h"

#include <QApplication>
#include <QIcon>

namespace kestrova {

int runProgram() {
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/kestrova.png")));

    NativePlatform platform;
    Application program(platform.platform());
    // Before anything is shown: a signal that comes while the window loads is taken up then.
    UnattendedEnd unattendedEnd(program, platform.messageBoxes());
    program.start();
    return QApplication::exec();
}

} // namespace kestrova
