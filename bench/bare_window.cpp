// The yardstick of the start-up benchmark: an empty Qt window, shown and left at its first paint.
// Built a second time with one line of text, to show what the first text costs any window.
#include "first_expose_exit.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const kestrova::bench::FirstExposeExit exit(kestrova::bench::idleMillisecondsArgument(argc, argv));
    QWidget window;
#ifdef KESTROVA_BENCH_WITH_TEXT
    new QLabel(QStringLiteral("Считывание вольт"), &window); // owned by the window
#endif
    window.show();
    return QApplication::exec();
}
