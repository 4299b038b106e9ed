// The keyboard as the classic controls take it: the frequency scroll bar is reached by Tab
// and moved by keys, and Enter clicks the focused button as Space does, in every window.
#include "help_window/help_form.h"
#include "help_window/help_launcher.h"
#include "support/measurement_fixture.h"
#include "support/printing.h"

#include <QApplication>
#include <QSignalSpy>

namespace kestrova {
namespace {

using testing::MeasurementFixture;
using testing::PrintTo;

// Drives the windows with synthetic key presses and checks which widget has the focus, how often
// signals fire and what the fields then show. Tests start from one of two states: the main window
// with a board, or a running measurement whose window is active. The button tests hand a whole
// window to one shared check that visits its push buttons in turn, while the scroll bar cases come
// from a table of start and end values.
class Keyboard : public MeasurementFixture {
protected:
    // Focus is only reported for the active window, so this waits for activation; without it
    // QApplication::focusWidget() could be null in the tests that compare it.
    void startMeasurement() {
        startWithBoard();
        setFields("10", "60", "2");
        pressRun();
        ASSERT_TRUE(runFormLoaded());
        runForm().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&runForm()));
    }

    // Every button of the window takes Return, Enter and Space, each as one click. The handlers
    // are let go first: what they do is tested elsewhere.
    static void expectButtonsTakeTheKeys(QWidget& window) {
        const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        for (QPushButton* button : buttons) {
            // This must come before the spy is made, because a null receiver drops every
            // connection of the signal, the spy's own included.
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            QSignalSpy clicks(button, &QAbstractButton::clicked);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_EQ(clicks.count(), 1) << button->objectName().toStdString() << " Return";
            QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
            // The spy is not cleared between keys, so the counts add up to 1, 2 and 3.
            EXPECT_EQ(clicks.count(), 2) << button->objectName().toStdString() << " Enter";
            QTest::keyClick(button, Qt::Key_Space);
            EXPECT_EQ(clicks.count(), 3) << button->objectName().toStdString() << " Space";
        }
    }
};

TEST_F(Keyboard, TabReachesTheFrequencyScrollBar) {
    startMeasurement();
    run().cmdExit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(run().cmdExit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), run().hscrlFreq);
}

// Equal from and to values mean the key must leave the bar alone and send no signal.
struct ScrollKey {
    const char* name;
    Qt::Key code;
    int from;
    int to;
};

class FrequencyKey : public Keyboard, public ::testing::WithParamInterface<ScrollKey> {};

TEST_P(FrequencyKey, MovesTheValueWithOneChangeNotification) {
    startMeasurement();
    QScrollBar& bar = *run().hscrlFreq;
    // Set before the spy exists, so that moving to the start value is not counted as a change.
    bar.setValue(GetParam().from);
    bar.setFocus(Qt::TabFocusReason);
    QSignalSpy changes(&bar, &QScrollBar::valueChanged);
    QTest::keyClick(&bar, GetParam().code);
    EXPECT_EQ(bar.value(), GetParam().to);
    EXPECT_EQ(changes.count(), GetParam().to == GetParam().from ? 0 : 1);
    // Through the window's own change handling.
    EXPECT_EQ(run().txtSample->text(), QString::number(GetParam().to));
}

// Arrows move by 1 and page keys by 10, held within 0 to 10: Page Up from 5 would reach -5 and
// stops at 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, FrequencyKey,
    ::testing::Values(ScrollKey{"Left", Qt::Key_Left, 5, 4}, ScrollKey{"Up", Qt::Key_Up, 5, 4},
                      ScrollKey{"Right", Qt::Key_Right, 5, 6}, ScrollKey{"Down", Qt::Key_Down, 5, 6},
                      ScrollKey{"Page Up from 10", Qt::Key_PageUp, 10, 0},
                      ScrollKey{"Page Down from 0", Qt::Key_PageDown, 0, 10},
                      ScrollKey{"Page Up stops at 0", Qt::Key_PageUp, 5, 0},
                      ScrollKey{"Home", Qt::Key_Home, 7, 0}, ScrollKey{"End", Qt::Key_End, 3, 10},
                      ScrollKey{"Left at 0", Qt::Key_Left, 0, 0},
                      ScrollKey{"Right at 10", Qt::Key_Right, 10, 10}),
    [](const auto& info) { return testing::caseName(info.param.name); });

TEST_F(Keyboard, EnterOnTheFocusedSingleReadingButtonTakesAReading) {
    startMeasurement();
    // No setFocus comes first, so this also requires the window to open with the focus on this
    // button.
    ASSERT_EQ(QApplication::focusWidget(), run().cmdRead);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(run().Text_amount->text(), "1");
    EXPECT_EQ(resultLines(), QList<QByteArray>{"0;1.25"});
}

TEST_F(Keyboard, EveryButtonOfTheMainWindowTakesEnterAndSpace) {
    startWithBoard();
    expectButtonsTakeTheKeys(form());
}

TEST_F(Keyboard, EveryButtonOfTheMeasurementWindowTakesEnterAndSpace) {
    startMeasurement();
    expectButtonsTakeTheKeys(runForm());
}

TEST_F(Keyboard, EveryButtonOfTheHelpWindowTakesEnterAndSpace) {
    startWithBoard();
    controls().Command_help->click();
    // Fetched after the click that opens the help, and checked before it is dereferenced.
    HelpForm* help = form().helpLauncher().helpForm();
    ASSERT_NE(help, nullptr);
    expectButtonsTakeTheKeys(*help);
}

} // namespace
} // namespace kestrova
