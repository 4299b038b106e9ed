#include "command_line.h"
#include "platform/qt_translations.h"
#include "platform/standard_streams.h"
#include "program.h"

#include <QApplication>
#include <cstdio>

namespace {

// Qt aborts with a long trace when there is no display; one plain line helps more.
bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    kestrova::standard_streams::openClosed();
    // The options need no display, but Qt must take out its own first: without a display it
    // does so offscreen, and only the window is refused.
    const bool display = displayAvailable();
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kestrova::installQtTranslations(app);
    if (const std::optional<int> status = kestrova::carryOutCommandLine(QApplication::arguments()))
        return *status;
    if (!display) {
        std::fputs("kestrova: дисплей не найден; запустите программу на рабочем столе или под xvfb-run.\n",
                   stderr);
        return 1;
    }
    return kestrova::runProgram();
}
