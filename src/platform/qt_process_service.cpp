#include "qt_process_service.h"

#include <QProcess>
#include <QStandardPaths>

namespace kestrova {

bool QtProcessService::startDetached(const QString& program, const QStringList& arguments, WindowMode) {
    // Desktops here have no notion of starting a program minimised; the mode only matters on Windows.
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return false;
    return QProcess::startDetached(executable, arguments);
}

} // namespace kestrova
