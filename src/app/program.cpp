#include "program.h"

#include "application.h"
#include "platform/native_platform.h"

#include <QApplication>
#include <QIcon>

namespace kestrova {

int runProgram() {
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/kestrova.png")));

    NativePlatform platform;
    Application program(platform.platform());
    program.start();
    return QApplication::exec();
}

} // namespace kestrova
