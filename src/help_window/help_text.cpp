#include "help_text.h"

#include "platform/failure.h"

#include <QFile>

// The resource lives in a static library, so nothing would pull it into the program unless it
// is registered by hand; the macro must stand outside any namespace.
static void registerHelpResource() {
    Q_INIT_RESOURCE(help);
}

namespace kestrova {

QString helpText() {
    registerHelpResource();
    QFile file(QStringLiteral(":/help/help_text.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure::fileNotFound(file.fileName());
    return QString::fromUtf8(file.readAll());
}

} // namespace kestrova
