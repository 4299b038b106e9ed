#include "widgets/interval_timer.h"

#include <QSignalSpy>
#include <QTest>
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

} // namespace
} // namespace kestrova
