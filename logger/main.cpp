#include "log_program.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // The event loop only carries the termination signals; no window, no display.
    QCoreApplication app(argc, argv);
    return kestrova::logger::runLogProgram(argc, argv);
}
