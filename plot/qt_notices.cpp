/*
 * Puts a filter in front of Qt's message handler that drops one notice and forwards the rest.
 */
#include "qt_notices.h"

#include <QString>
#include <QtGlobal>

namespace kestrova::plot {
namespace {

QtMessageHandler previousHandler = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    previousHandler(type, context, message);
}

} // namespace

void quietenRuntimeDirectoryNotice() {
    // To be called once: after a second call handleMessage would forward to itself without end.
    previousHandler = qInstallMessageHandler(handleMessage);
}

} // namespace kestrova::plot
