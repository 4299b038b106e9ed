// Every way of choosing a board in the device list runs the choice, and the row that stays
// highlighted is the board that is open. A plain click and the arrow, Home and End keys from a
// chosen item are device_selection_test's. The three single-selection lists cannot be left
// without a chosen item.
#include "support/main_window_fixture.h"
#include "support/printing.h"
#include "widgets/choice_list.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>

namespace kestrova {
namespace {

using testing::MainWindowFixture;
using testing::PrintTo;
using testing::SimDevice;
using testing::SimDriver;

constexpr int BoardCount = 5;
// Device numbers differ from the rows, so a row passed for a number is caught.
constexpr int FirstDeviceNumber = 10;

QPoint centreOf(const ChoiceList& list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

// A mouse event on the list's viewport with the buttons held after it.
void mouse(ChoiceList& list, QEvent::Type type, int row, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = {}) {
    const QPointF at = centreOf(list, row);
    QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(list.viewport(), &event);
}
void click(ChoiceList& list, int row, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {}) {
    mouse(list, QEvent::MouseButtonPress, row, button, button, modifiers);
    mouse(list, QEvent::MouseButtonRelease, row, button, Qt::NoButton, modifiers);
}
void drag(ChoiceList& list, int from, int to) {
    mouse(list, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int row = from + 1; row <= to; ++row)
        mouse(list, QEvent::MouseMove, row, Qt::NoButton, Qt::LeftButton);
    mouse(list, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
void key(ChoiceList& list, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    list.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&list, key, modifiers);
}

class BoardChoice : public MainWindowFixture {
protected:
    void SetUp() override {
        std::vector<SimDevice> boards;
        for (int row = 0; row < BoardCount; ++row)
            boards.push_back(SimDriver::measurableBoard(FirstDeviceNumber + row));
        sim.devices(boards);
        start();
        form().show();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }

    // The rows of the boards opened so far, in order.
    std::vector<int> openedRows() {
        std::vector<int> rows;
        for (const QString& call : sim.traceOf("DRV_DeviceOpen"))
            rows.push_back(call.section(u'=', 1).toInt() - FirstDeviceNumber);
        return rows;
    }

    static std::vector<int> selectedRows(const ChoiceList& list) {
        std::vector<int> rows;
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->isSelected())
                rows.push_back(row);
        return rows;
    }
};

constexpr int AnotherPage = -1;

struct ChoiceWay {
    const char* name;
    std::function<void(ChoiceList&)> act;
    // Every board opened, in order; the last one is the one that must stay highlighted.
    // AnotherPage: the row a page away, which depends on the list's height.
    std::vector<int> opened;
};

class BoardChoiceWay : public BoardChoice, public ::testing::WithParamInterface<ChoiceWay> {};

TEST_P(BoardChoiceWay, RunsTheChoiceForEveryChangeAndTheHighlightedRowIsTheOpenBoard) {
    ChoiceList& list = *controls().lstDevice;
    GetParam().act(list);

    const std::vector<int> opened = openedRows();
    const std::vector<int>& expected = GetParam().opened;
    ASSERT_EQ(opened.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == AnotherPage)
            EXPECT_NE(opened[i], i == 0 ? 0 : opened[i - 1]) << "change " << i;
        else
            EXPECT_EQ(opened[i], expected[i]) << "change " << i;
    }
    const int open = opened.back();
    EXPECT_EQ(selectedRows(list), std::vector<int>{open});
    EXPECT_EQ(list.currentRow(), open);
    EXPECT_EQ(controls().lstChannel->count(), 32); // the choice ran to its end
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BoardChoiceWay,
    ::testing::Values(ChoiceWay{"a left click on the chosen item again",
                                [](ChoiceList& l) {
                                    click(l, 2);
                                    click(l, 2);
                                },
                                {2, 2}},
                      ChoiceWay{
                          "a drag over three items", [](ChoiceList& l) { drag(l, 0, 3); }, {0, 1, 2, 3}},
                      ChoiceWay{"a right click", [](ChoiceList& l) { click(l, 1, Qt::RightButton); }, {1}},
                      ChoiceWay{"a middle click", [](ChoiceList& l) { click(l, 3, Qt::MiddleButton); }, {3}},
                      ChoiceWay{"Space at start", [](ChoiceList& l) { key(l, Qt::Key_Space); }, {0}},
                      ChoiceWay{"Down at start", [](ChoiceList& l) { key(l, Qt::Key_Down); }, {1}},
                      ChoiceWay{"Page Down", [](ChoiceList& l) { key(l, Qt::Key_PageDown); }, {AnotherPage}},
                      ChoiceWay{"Page Up after End",
                                [](ChoiceList& l) {
                                    key(l, Qt::Key_End);
                                    key(l, Qt::Key_PageUp);
                                },
                                {4, AnotherPage}},
                      ChoiceWay{"Ctrl+click on the chosen item",
                                [](ChoiceList& l) {
                                    click(l, 2);
                                    click(l, 2, Qt::LeftButton, Qt::ControlModifier);
                                },
                                {2, 2}},
                      ChoiceWay{"Ctrl+click on another item",
                                [](ChoiceList& l) {
                                    click(l, 2);
                                    click(l, 4, Qt::LeftButton, Qt::ControlModifier);
                                },
                                {2, 4}},
                      ChoiceWay{"Ctrl+Space on the chosen item",
                                [](ChoiceList& l) {
                                    click(l, 3);
                                    key(l, Qt::Key_Space, Qt::ControlModifier);
                                },
                                {3}}),
    [](const auto& info) { return testing::caseName(info.param.name); });

// The channel and voltage-range lists have no choice handling, but keep their chosen item.
TEST_F(BoardChoice, TheChannelAndRangeListsCannotBeLeftWithoutAChosenItem) {
    click(*controls().lstDevice, 0);
    for (ChoiceList* list : {controls().lstChannel, controls().lstVoltageRange}) {
        ASSERT_EQ(selectedRows(*list), std::vector<int>{0}) << list->objectName().toStdString();
        click(*list, 0, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(selectedRows(*list), std::vector<int>{0}) << list->objectName().toStdString();
        key(*list, Qt::Key_Space, Qt::ControlModifier);
        EXPECT_EQ(selectedRows(*list), std::vector<int>{0}) << list->objectName().toStdString();
        click(*list, 1);
        click(*list, 1, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(selectedRows(*list), std::vector<int>{1}) << list->objectName().toStdString();
    }
    EXPECT_TRUE(shown().empty());
}

} // namespace
} // namespace kestrova
