/*
 * Hands the address to the desktop's registered handler through QDesktopServices.
 */
#include "qt_shell_service.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestrova {

bool QtShellService::open(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}

} // namespace kestrova
