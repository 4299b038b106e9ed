/*
 * Carries out user actions on the widgets through clicks, field texts and timer signals, so that
 * the program's own handlers respond. The tick helpers share one check that the timer is running,
 * and the other steps stand alone.
 */
#include "user_steps.h"

#include "run_window/run_form.h"
#include "widgets/interval_timer.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova::testing {
namespace {

void tickOf(IntervalTimer& timer) {
    if (!timer.isTicking()) {
        ADD_FAILURE() << timer.objectName().toStdString() << " does not run, so it cannot tick";
        return;
    }
    // Emitting the signal directly gives a tick at once, without waiting for the interval.
    emit timer.tick();
}

} // namespace

void chooseItem(QListWidget& list, int row, Qt::KeyboardModifiers modifiers) {
    QListWidgetItem* item = list.item(row);
    // Stops here before the missing item is used; the assertion leaves only this function, not the
    // caller.
    ASSERT_NE(item, nullptr) << list.objectName().toStdString() << " has no item " << row;
    list.scrollToItem(item);
    // The item's rectangle is in viewport coordinates, so the viewport takes the click, and only
    // after scrolling is the position final.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(item).center());
}

void setFields(const MainForm::Controls& controls, const QString& frequency, const QString& amount,
               const QString& decimals) {
    controls.Text_frequency->setText(frequency);
    controls.Text_amount->setText(amount);
    controls.Text_comma->setText(decimals);
}

void readTimerTick(RunForm& window) {
    tickOf(*window.controls().tmrRead);
}

void secondsTimerTick(RunForm& window) {
    tickOf(*window.controls().Timer_seconds);
}

void deleteUnloaded() {
    // The null receiver means every object with a deletion pending; other posted events stay
    // queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList itemsOf(const QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

} // namespace kestrova::testing
