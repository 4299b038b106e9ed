#include "widgets/interval_timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(IntervalTimer, TicksOnlyWhileEnabledWithAnIntervalAboveZero) {
    IntervalTimer timer(nullptr, 0, true);
    QSignalSpy ticks(&timer, &IntervalTimer::tick);
    EXPECT_FALSE(timer.isTicking());
    QTest::qWait(300);
    EXPECT_EQ(ticks.count(), 0); // a zero-interval QTimer would have fired over and over

    timer.setInterval(20);
    EXPECT_TRUE(timer.isTicking());
    EXPECT_TRUE(ticks.wait(5000));

    timer.setEnabled(false);
    ticks.clear();
    QTest::qWait(200);
    EXPECT_EQ(ticks.count(), 0);
    EXPECT_EQ(timer.interval(), 20); // disabling keeps the interval for a later resume

    timer.setEnabled(true);
    EXPECT_TRUE(ticks.wait(5000));
    timer.setInterval(0);
    EXPECT_TRUE(timer.isEnabled());
    ticks.clear();
    QTest::qWait(200);
    EXPECT_EQ(ticks.count(), 0);
}

// Enabling a timer that runs already must not start its countdown again: the resume click
// and each scroll-bar change enable the read timer, and a restart there would delay the reading.
TEST(IntervalTimer, EnablingARunningTimerKeepsItsCountdown) {
    IntervalTimer timer(nullptr, 1000, true);
    QSignalSpy ticks(&timer, &IntervalTimer::tick);
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(700); // no events: the countdown runs on, no tick comes meanwhile
    timer.setEnabled(true);
    // Due 300 ms from here; a restarted countdown would take a whole second.
    EXPECT_TRUE(ticks.wait(600)) << "no tick " << clock.elapsed() << " ms after the start";
}

} // namespace
} // namespace kestrova
