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
    if (!displayAvailable()) {
        std::fputs("kestrova: no display found; start it on a desktop, or run it under xvfb-run.\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    return kestrova::runProgram();
}
