#pragma once

#include "main_window/main_form.h"
#include "widgets/choice_list.h"

#include <QListWidget>
#include <QStringList>

namespace kestrova {
class RunForm;
}

namespace kestrova::testing {

// The steps a user takes, done the way the user does them, shared by the tests, the child
// process of the crash test and the benchmarks.

// A left click on the list's item `row`, scrolled into view first, as the user chooses it.
void chooseItem(QListWidget& list, int row, Qt::KeyboardModifiers modifiers = {});
// The three parameter fields of the main window set; each change runs the field's handler.
void setFields(const MainForm::Controls& controls, const QString& frequency, const QString& amount,
               const QString& decimals);

// One tick of the measurement window's read timer or seconds timer, through the timer's own
// signal, so the window's connections are part of what a test checks. A timer that is not
// running does not tick: that fails the test instead.
void readTimerTick(RunForm& window);
void secondsTimerTick(RunForm& window);

// Lets the windows that unloaded go, as the event loop would.
void deleteUnloaded();

QStringList itemsOf(const QListWidget& list);

} // namespace kestrova::testing
