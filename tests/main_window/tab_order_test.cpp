#include "support/main_window_fixture.h"
#include "support/user_steps.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kestrova {
namespace {

using testing::MainWindowFixture;

class MainWindowKeyboard : public MainWindowFixture {};

// Tab goes through the controls in the window's designed order, skipping what cannot take the
// focus, and Shift+Tab goes back the same way.
TEST_F(MainWindowKeyboard, TabFollowsTheDesignedOrder) {
    sim.devices({testing::SimDriver::measurableBoard()});
    start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    EXPECT_EQ(QApplication::focusWidget(), controls().lstDevice) << "the device list has the focus first";

    testing::chooseItem(*controls().lstDevice, 0); // every control enabled; the hidden module list stays out
    const auto& c = controls();
    const std::vector<QWidget*> order = {c.lstDevice,   c.cmdRun,          c.cmdExit,
                                         c.lstChannel,  c.lstVoltageRange, c.Text_frequency,
                                         c.Text_amount, c.Text_comma,      c.Command_help};
    c.lstDevice->setFocus();
    for (std::size_t i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()]) << "Tab number " << i;
    }
    for (std::size_t i = order.size(); i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Shift+Tab back to number " << i;
    }
}

} // namespace
} // namespace kestrova
