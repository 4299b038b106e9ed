/*
 * Installs an event filter on the application object, where Qt delivers the events of every object
 * in its thread, and waits for a window to report itself exposed. A zero timer then leads to the
 * exit step, which prints and quits at once or after the idle time. The application object must
 * exist before the constructor runs.
 */
#include "first_expose_exit.h"

#include "process_usage.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrova::bench {

FirstExposeExit::FirstExposeExit(int idleMilliseconds) : idleMilliseconds_(idleMilliseconds) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstExposeExit::eventFilter(QObject* watched, QEvent* event) {
    if (!seen_ && event->type() == QEvent::Expose) {
        const auto* window = qobject_cast<QWindow*>(watched);
        // An expose event also arrives when a window becomes hidden, so isExposed() decides.
        if (window && window->isExposed()) {
            seen_ = true;
            // Queued, so the expose itself is handled (and the window painted) first.
            QTimer::singleShot(0, this, &FirstExposeExit::afterFirstShow);
        }
    }
    return QObject::eventFilter(watched, event);
}

void FirstExposeExit::afterFirstShow() {
    if (idleMilliseconds_ <= 0) {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
        return;
    }
    QTimer::singleShot(idleMilliseconds_, Qt::PreciseTimer, this, [] {
        std::printf("idle resident memory: %ld KiB\n", residentKilobytes());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

int idleMillisecondsArgument(int argc, char** argv) {
    // The bound leaves a trailing "--idle" without a value unmatched, which gives 0.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--idle") == 0)
            return std::atoi(argv[i + 1]);
    return 0;
}

} // namespace kestrova::bench
