// The program's own start sequence, left at the main window's first paint, so its start-up can
// be timed against the bare window without hooks in the program.
#include "app/program.h"
#include "first_expose_exit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const kestrova::bench::FirstExposeExit exit(kestrova::bench::idleMillisecondsArgument(argc, argv));
    return kestrova::runProgram();
}
