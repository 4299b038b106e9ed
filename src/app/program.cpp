#include "program.h"

#include "application.h"
#include "platform/native_platform.h"
#include "unattended_end.h"

#include <QApplication>
#include <QIcon>

// The icon lives in the core library, a static one, so it is registered by hand, as the help
// text is; the macro must stand outside any namespace.
static void registerIconResource() {
    Q_INIT_RESOURCE(kestrova);
}

namespace kestrova {

int runProgram() {
    registerIconResource();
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
