// The yardstick of the start-up benchmark: an empty Qt window, shown and left at its first paint.
#include "first_expose_exit.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const kestrova::bench::FirstExposeExit exit(kestrova::bench::idleMillisecondsArgument(argc, argv));
    QWidget window;
    window.show();
    return QApplication::exec();
}
