#include "unattended_end.h"

#include "application.h"
#include "platform/qt_message_box_service.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

namespace kestrova {
namespace {

constexpr int RetryMilliseconds = 10;

} // namespace

UnattendedEnd::UnattendedEnd(Application& program, QtMessageBoxService& boxes)
    : program_(program), boxes_(boxes) {
    connect(&signals_, &TerminationSignals::received, this, &UnattendedEnd::begin);
}

void UnattendedEnd::begin() {
    if (ending_)
        return;
    ending_ = true;
    boxes_.endUnattended();
    // A print dialog or any other dialog would wait as well; cancelling one is silent.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    QTimer::singleShot(0, this, &UnattendedEnd::closeWindowsFromTheOutermostLoop);
}

// The closed boxes return to the procedures that showed them first; the windows close once
// those have ended, from the program's own event loop, as a close box's click would.
void UnattendedEnd::closeWindowsFromTheOutermostLoop() {
    if (QThread::currentThread()->loopLevel() != 1) {
        // Not at once again: a nested loop that outlives this would spin on it.
        QTimer::singleShot(RetryMilliseconds, this, &UnattendedEnd::closeWindowsFromTheOutermostLoop);
        return;
    }
    program_.closeWindows();
    QCoreApplication::quit();
}

} // namespace kestrova
