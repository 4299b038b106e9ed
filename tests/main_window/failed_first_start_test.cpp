// A first start that fails at line 20 leaves the measurement window loaded and hidden, and
// ReadingFormat still empty. Its first tick must end that measurement, not report forever.
#include "support/measurement_fixture.h"

#include <QSignalBlocker>

namespace kestrova {
namespace {

using testing::MeasurementFixture;

class FailedFirstStart : public MeasurementFixture {};

TEST_F(FailedFirstStart, TheHiddenWindowsFirstTickRunsTheFinishSequence) {
    startWithBoard();
    {
        // Pasted; the cap cannot read it and leaves it there.
        const QSignalBlocker frequency(controls().Text_frequency);
        controls().Text_frequency->setText("40000");
    }
    pressRun();
    ASSERT_EQ(shownTexts(), QStringList{"Ошибка функции cmdRun_Click №6, 'Overflow', строка 20"});
    ASSERT_TRUE(runFormLoaded());
    ASSERT_FALSE(runForm().isVisible());
    ASSERT_TRUE(state().readingFormat.isEmpty());

    // The window's own read timer, at the designed 10 readings per second.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !runFormLoaded(); }, 5000))
        << shownTexts().join(" | ").toStdString();
    EXPECT_EQ(shownTexts(), (QStringList{"Ошибка функции cmdRun_Click №6, 'Overflow', строка 20",
                                         savedMessage(resultPath("Result.csv"))}));
    EXPECT_EQ(resultBytes(), ""); // the reading that ended it is not logged
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(sim.traceOf("DRV_AIVoltageIn").size(), 1);
}

} // namespace
} // namespace kestrova
