/*
 * Chooses boards in the device list against a simulated driver and checks what each choice leaves
 * in the controls, in the form and driver state, and in the trace of driver calls. A test
 * describes its boards, loads the form with them, chooses rows and compares the result. A choice
 * goes one of three ways: a name containing DEMO is refused without opening, a board with
 * sub-devices gets its modules listed, and another board is opened and its channels and ranges
 * listed. A choice starts from whatever the previous one left enabled, listed or open, so several
 * tests make a complete choice first and count driver calls from there.
 */
#include "support/main_window_fixture.h"
#include "support/printing.h"
#include "support/user_steps.h"
#include "widgets/choice_list.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kestrova {
namespace {

using testing::itemsOf;
using testing::MainWindowFixture;
using testing::PrintTo;
using testing::SimDevice;
using testing::SimDriver;
using testing::SimGain;

constexpr std::int32_t DriverFault = 7101;
const QByteArray DriverFaultText = "Board does not answer";

// Numbering starts at 0, so a count of 3 gives "Chan# 0" to "Chan# 2" and a count of 0 gives an
// empty list.
QStringList channelItems(int count) {
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("Chan# %1").arg(i);
    return items;
}

// The whole message is compared, including the reported line, so a test also pins the step that
// failed. failureText("TestStr", 6, "Overflow", 7) gives "Ошибка функции TestStr №6, 'Overflow',
// строка 7". Each arg call fills the lowest placeholder still left, so the order of the calls must
// follow the numbering.
QString failureText(const char* procedure, int number, const char* description, int line) {
    return QStringLiteral("Ошибка функции %1 №%2, '%3', строка %4")
        .arg(QLatin1StringView(procedure))
        .arg(number)
        .arg(QLatin1StringView(description))
        .arg(line);
}

// The number is the driver's device number, which appears in the trace, and not the row in the
// list. The name decides between the demo way and opening, so the rest is kept from a board that
// can be measured.
SimDevice board(std::int32_t number, const QByteArray& name) {
    SimDevice device = SimDriver::measurableBoard(number);
    device.name = name;
    return device;
}

// The two counts stay 16-bit and signed, so that a case can pass a negative one.
SimDevice boardWithChannels(std::int32_t number, std::int16_t a, std::int16_t b) {
    SimDevice device = board(number, "PCI-1713 I/O=E800H");
    device.channelCountA = a;
    device.channelCountB = b;
    return device;
}

// The reported count and the names are set separately, so a board can claim more sub-devices than
// it names, as the one with 300 and three names does.
SimDevice boardWithModules(std::int32_t number, std::int16_t subDevices, std::vector<QByteArray> modules) {
    SimDevice device = board(number, "ADAM-4000 COM1");
    device.subDeviceCount = subDevices;
    device.moduleNames = std::move(modules);
    return device;
}

// Sixteen gains, the whole list the feature block holds, and a reported count on top.
SimDevice boardWithGainCount(std::int32_t number, std::int16_t gainCount) {
    SimDevice device = board(number, "PCI-1713 I/O=E800H");
    // The measurable board brings its own nine gains, which would otherwise stand before these
    // sixteen.
    device.gains.clear();
    // Codes run from 100 to 115 while labels run from G0 to G15, so a code cannot be mistaken for
    // a position in the list.
    for (std::int16_t i = 0; i < 16; ++i)
        device.gains.push_back(SimGain{static_cast<std::int16_t>(100 + i), "G" + QByteArray::number(i)});
    // Set apart from the list, so the count may disagree with it: 17 here still comes with sixteen
    // gains.
    device.gainCount = gainCount;
    return device;
}

// Matches the labels boardWithGainCount gives, from G0 up to one below the count.
QStringList gainItems(int count) {
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("G%1").arg(i);
    return items;
}

// Shared steps for the tests below. Rows passed to choose are positions in the vector given to
// startWith, whatever device numbers the boards carry.
class DeviceChoice : public MainWindowFixture {
protected:
    // The driver must know its boards before start() loads the form. Messages shown while loading
    // are dropped, so a later check of shown() covers the choice alone.
    void startWith(std::vector<SimDevice> devices) {
        sim.devices(std::move(devices)).errorMessage(DriverFault, DriverFaultText);
        start();
        shown().clear();
    }

    void choose(int row) { testing::chooseItem(*controls().lstDevice, row); }

    // The controls the demo way disables. The start button is not among them, so tests check
    // cmdRun separately.
    std::vector<QWidget*> selectionControls() {
        const auto& c = controls();
        return {c.labModule, c.lstModule, c.labChannel, c.lstChannel, c.labVoltageRange, c.lstVoltageRange};
    }

    // Leaves out the module list and its label, whose state follows other rules. The casts give
    // the braced list a single element type, which labels and lists side by side would not have.
    void expectListsEnabled(bool enabled) {
        for (QWidget* control :
             {static_cast<QWidget*>(controls().labChannel), static_cast<QWidget*>(controls().lstChannel),
              static_cast<QWidget*>(controls().labVoltageRange),
              static_cast<QWidget*>(controls().lstVoltageRange)})
            EXPECT_EQ(control->isEnabled(), enabled) << control->objectName().toStdString();
    }

    // The full end state of an opened board. Both lists need at least one entry: on an empty list
    // item(0) is null, and a list holding null does not equal an empty selection. Use it only
    // where channels and ranges are both expected.
    void expectCompleteDirectChoice(int channels, const QStringList& ranges) {
        const auto& c = controls();
        EXPECT_EQ(itemsOf(*c.lstChannel), channelItems(channels));
        EXPECT_EQ(itemsOf(*c.lstVoltageRange), ranges);
        // Comparing the selection with one pointer demands that the first item is selected and no
        // other, which a check of the current row would not show.
        EXPECT_EQ(c.lstChannel->selectedItems(), QList<QListWidgetItem*>{c.lstChannel->item(0)});
        EXPECT_EQ(c.lstVoltageRange->selectedItems(), QList<QListWidgetItem*>{c.lstVoltageRange->item(0)});
        expectListsEnabled(true);
        EXPECT_TRUE(c.cmdRun->isEnabled());
        EXPECT_TRUE(c.lstModule->count() == 0);
        EXPECT_EQ(form().moduleCount, 0);
        EXPECT_TRUE(form().deviceIsOpen);
    }

    // The nine ranges of SimDriver::measurableBoard, in list order. A change to that board's gains
    // has to be repeated here and in the count of 9 that ChannelCount expects.
    QStringList measurableRanges() {
        return {QStringLiteral("±10 V"),   QStringLiteral("±5 V"),     QStringLiteral("±2.5 V"),
                QStringLiteral("±1.25 V"), QStringLiteral("±0.625 V"), QStringLiteral("0-10 V"),
                QStringLiteral("0-5 V"),   QStringLiteral("0-2.5 V"),  QStringLiteral("0-1.25 V")};
    }
};

// --- TestStr ---

struct TestStrCase {
    const char* name;
    QString text;
    QString pattern;
    bool found;
};

// The search is called directly and needs no board, so the device list is empty. Messages are not
// cleared between rows, so the one check at the end covers every row.
TEST_F(DeviceChoice, TestStrFindsThePatternAnywhereWithItsLetterCase) {
    startWith({});
    // In "xDEMO" the match begins at the last place where four characters still fit, so a loop
    // bound one short would miss it. The longest text has 32763 + 4 = 32767 characters, the
    // largest signed 16-bit value, with the match at its very end.
    const TestStrCase cases[] = {
        {"at_start", "DEMO Board I/O=0H", "DEMO", true},
        {"in_the_middle", "PCI-DEMO-1713", "DEMO", true},
        {"at_the_end", "Advantech DEMO", "DEMO", true},
        {"whole_text", "DEMO", "DEMO", true},
        {"last_start_position_is_tried", "xDEMO", "DEMO", true},
        {"other_letter_case_is_no_match", "Demo Board", "DEMO", false},
        {"lower_case_is_no_match", "demo", "DEMO", false},
        {"text_shorter_than_pattern", "DEM", "DEMO", false},
        {"pattern_split_by_a_blank", "DE MO", "DEMO", false},
        {"empty_text_counts_as_a_match", "", "DEMO", true},
        {"empty_pattern_matches_any_text", "PCI-1713", "", true},
        {"longest_text_the_bound_holds", QString(32763, u'x') + "DEMO", "DEMO", true},
    };
    for (const TestStrCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(form().deviceSelection().TestStr(row.text, row.pattern), row.found);
    }
    EXPECT_TRUE(shown().empty());
}

struct OverlongCase {
    const char* name;
    QString text;
    QString pattern;
    // The line the failure must report, which tells the steps apart: 6 for the pattern's length, 7
    // for the text's length or the loop bound.
    int line;
};

// The lengths and the loop bound are 16-bit: past 32767 the search fails, reports itself and
// returns what it held, false, even where the pattern occurs.
TEST_F(DeviceChoice, TestStrPastSixteenBitsReportsAnOverflowAndReturnsFalse) {
    startWith({});
    // Each row goes one past 32767. The first text has 4 + 32764 = 32768 characters, and so has
    // the second row's pattern. In the third, both lengths fit, but the bound 32767 - 0 + 1 =
    // 32768 does not.
    const OverlongCase cases[] = {
        {"text_past_32767_characters", "DEMO" + QString(32764, u'x'), "DEMO", 7},
        {"pattern_past_32767_characters", "DEMO", QString(32768, u'x'), 6},
        {"bound_one_past_the_range", QString(32767, u'x'), "", 7},
    };
    for (const OverlongCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Without this the count of one message would hold for the first row and fail for the
        // next.
        shown().clear();
        EXPECT_FALSE(form().deviceSelection().TestStr(row.text, row.pattern));
        // An assertion rather than an expectation, since the lines after it index the first
        // message.
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, failureText("TestStr", 6, "Overflow", row.line));
        EXPECT_EQ(shown()[0].title, "Kestrova");
    }
}

// --- The demo way ---

struct DemoCase {
    const char* name;
    QByteArray deviceName;
    // True means refused without a driver open; false means the name must lead to a complete
    // choice like any other board's.
    bool demo;
};

// DeviceChoice stays a plain fixture, so TEST_F tests can use it, and the parameter is mixed in
// here.
class DemoChoice : public DeviceChoice, public ::testing::WithParamInterface<DemoCase> {};

// After a complete choice of a measurable board, so that every control starts enabled.
TEST_P(DemoChoice, RefusesABoardNamedDemoAndDisablesTheSelection) {
    startWith({board(0, "PCI-1713 I/O=E800H"), board(1, GetParam().deviceName)});
    choose(0);
    ASSERT_TRUE(controls().cmdRun->isEnabled());
    // Board 0 has been opened already, so the later checks look only at opens from this point on.
    const qsizetype opensBefore = sim.traceOf("DRV_DeviceOpen").size();

    choose(1);

    const auto& c = controls();
    EXPECT_TRUE(shown().empty());
    if (GetParam().demo) {
        for (QWidget* control : selectionControls())
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        // The demo way leaves one unselected placeholder in the channel list, not an empty list,
        // so a check for a count of zero would fail.
        EXPECT_EQ(itemsOf(*c.lstChannel), QStringList{"No Use"});
        EXPECT_TRUE(c.lstChannel->selectedItems().isEmpty());
        EXPECT_EQ(c.lstVoltageRange->count(), 0);
        EXPECT_FALSE(c.cmdRun->isEnabled());
        EXPECT_EQ(sim.traceOf("DRV_DeviceOpen").size(), opensBefore);
    } else {
        expectCompleteDirectChoice(32, measurableRanges());
        // The entry at index opensBefore is the first open made by the second choice. value()
        // gives an empty string when there is none, so a missing open fails the comparison instead
        // of reading past the list.
        EXPECT_EQ(sim.traceOf("DRV_DeviceOpen").value(opensBefore), "DRV_DeviceOpen device=1");
    }
}

// An empty name is refused like a demo board, in line with TestStr counting an empty text as a
// match. "Demo" in another letter case is no match, so that board is opened.
INSTANTIATE_TEST_SUITE_P(DeviceNames, DemoChoice,
                         ::testing::Values(DemoCase{"DemoAtStart", "DEMO Board I/O=0H", true},
                                           DemoCase{"DemoInTheMiddle", "PCI-DEMO-1713", true},
                                           DemoCase{"DemoAtTheEnd", "Advantech DEMO", true},
                                           DemoCase{"EmptyName", "", true},
                                           DemoCase{"OtherLetterCaseIsOpened", "Demo Board I/O=0H", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list reports no choice without a selected item; should one arrive, the text is empty.
TEST_F(DeviceChoice, AChoiceWithNoItemSelectedTakesTheDemoWay) {
    startWith({board(0, "PCI-1713 I/O=E800H")});
    choose(0);
    // Counts calls of every kind, so the check at the end rules out any driver call, not just an
    // open.
    const qsizetype callsBefore = sim.trace().size();

    // The handler is called by hand because clearing the selection does not make the list report a
    // choice.
    controls().lstDevice->clearSelection();
    form().deviceSelection().lstDevice_Click();

    EXPECT_EQ(itemsOf(*controls().lstChannel), QStringList{"No Use"});
    EXPECT_FALSE(controls().cmdRun->isEnabled());
    EXPECT_EQ(sim.trace().size(), callsBefore);
    EXPECT_TRUE(shown().empty());
}

TEST_F(DeviceChoice, TheDemoWayKeepsTheModuleCountAndClearsTheModuleList) {
    // After the demo choice the count and the list disagree on purpose: moduleCount keeps the 2 of
    // the earlier board while the list is empty. Code reading moduleCount must not take it for the
    // number of listed items.
    startWith({boardWithModules(0, 2, {"ADAM-4017", "ADAM-4018"}), board(1, "DEMO Board")});
    choose(0);
    ASSERT_EQ(form().moduleCount, 2);
    choose(1);
    EXPECT_EQ(form().moduleCount, 2);
    EXPECT_EQ(controls().lstModule->count(), 0);
    EXPECT_FALSE(controls().lstModule->isEnabled());
    EXPECT_FALSE(controls().labModule->isEnabled());
}

// --- The module branch ---

TEST_F(DeviceChoice, ABoardWithModulesFillsTheHiddenModuleListAndOpensNothing) {
    // Ten characters and forty more make a name of 50, which must arrive uncut. The second
    // module's name is given as Windows-1251 bytes and must arrive as Cyrillic text.
    const QByteArray fifty = QByteArray("ADAM-4017 ") + QByteArray(40, 'm');
    startWith({boardWithModules(7, 3, {"ADAM-4017", "\xCC\xEE\xE4\xF3\xEB\xFC", fifty})}); // "Модуль"
    choose(0);

    const auto& c = controls();
    EXPECT_EQ(itemsOf(*c.lstModule), (QStringList{"ADAM-4017", QStringLiteral("Модуль"), QString(fifty)}));
    EXPECT_TRUE(c.lstModule->isEnabled());
    EXPECT_TRUE(c.labModule->isEnabled());
    EXPECT_FALSE(c.lstModule->isVisible());
    EXPECT_FALSE(c.labModule->isVisible());
    EXPECT_EQ(c.lstChannel->count(), 0);
    EXPECT_EQ(c.lstVoltageRange->count(), 0);
    // This is the first choice after loading, so the lists still have the disabled state the load
    // gave them. After a direct choice the same kind of board leaves them enabled, as a later test
    // shows.
    expectListsEnabled(false);
    EXPECT_FALSE(c.cmdRun->isEnabled());
    EXPECT_EQ(form().moduleCount, 3);
    EXPECT_FALSE(form().deviceIsOpen);
    EXPECT_EQ(sim.traceOf("DRV_DeviceGetSubList"), QStringList{"DRV_DeviceGetSubList device=7 max=3"});
    EXPECT_TRUE(sim.traceOf("DRV_DeviceOpen").isEmpty());
    EXPECT_TRUE(shown().empty());
}

// The list is bounded by the capped count, not by what the driver wrote: the entries past
// the driver's three modules are the table's empty entries.
TEST_F(DeviceChoice, ThreeHundredSubDevicesListTwoHundredFiftyFiveModules) {
    // The reported 300 is capped at 255. Three names come from the driver, so 255 - 3 = 252
    // entries are empty.
    startWith({boardWithModules(2, 300, {"ADAM-4017", "ADAM-4018", "ADAM-4019"})});
    choose(0);

    const QStringList modules = itemsOf(*controls().lstModule);
    ASSERT_EQ(modules.size(), 255);
    EXPECT_EQ(modules.mid(0, 3), (QStringList{"ADAM-4017", "ADAM-4018", "ADAM-4019"}));
    EXPECT_EQ(modules.mid(3), QStringList(252, QString()));
    EXPECT_EQ(form().moduleCount, 255);
    // The driver is asked for 255 and not 300, so the cap applies before the call and not just to
    // the listing.
    EXPECT_EQ(sim.traceOf("DRV_DeviceGetSubList"), QStringList{"DRV_DeviceGetSubList device=2 max=255"});
    EXPECT_TRUE(shown().empty());
}

// --- The direct way ---

TEST_F(DeviceChoice, AMeasurableBoardIsOpenedAndItsChannelsAndRangesListed) {
    // The board in row 1 has device number 5, so a row passed to the driver in place of the number
    // would show in the trace.
    startWith({board(0, "DEMO Board"), board(5, "PCI-1713 I/O=E800H")});
    choose(1);

    expectCompleteDirectChoice(32, measurableRanges());
    EXPECT_TRUE(shown().empty());
    const QStringList opens = sim.traceOf("DRV_DeviceOpen");
    ASSERT_EQ(opens, QStringList{"DRV_DeviceOpen device=5"});
    // The handle is known only once the board is open, so the expected calls are built from the
    // stored one. This also ties both later calls to the handle that was just opened.
    const QString handle = QStringLiteral("handle=%1").arg(state().activeDeviceHandle);
    EXPECT_EQ(sim.traceOf("DRV_DeviceGetFeatures"), QStringList{"DRV_DeviceGetFeatures " + handle});
    EXPECT_EQ(sim.traceOf("DRV_AIGetConfig"), QStringList{"DRV_AIGetConfig " + handle});
    // Addresses are compared, not contents: the requests must point at the long-lived blocks of
    // the state and the form, not at copies. The size stays 0 although a buffer is set.
    EXPECT_EQ(state().featureRequest.buffer, &state().featureBlock);
    EXPECT_EQ(state().aiConfigRequest.buffer, &form().aiConfigBlock);
    EXPECT_EQ(state().featureRequest.bufferSize, 0);
    EXPECT_EQ(state().featureBlock.channelCountA, 32);
    EXPECT_EQ(state().lastDriverError, 0);
}

struct ChannelCountCase {
    const char* name;
    std::int16_t a;
    std::int16_t b;
    // The larger of a and b, or 0 when neither is positive: -5 and -2 give -2, which lists
    // nothing.
    int channels;
};

class ChannelCount : public DeviceChoice, public ::testing::WithParamInterface<ChannelCountCase> {};

TEST_P(ChannelCount, ListsTheLargerCountComparedAsSigned) {
    startWith({boardWithChannels(0, GetParam().a, GetParam().b)});
    choose(0);

    const auto& c = controls();
    EXPECT_EQ(itemsOf(*c.lstChannel), channelItems(GetParam().channels));
    if (GetParam().channels > 0) {
        EXPECT_EQ(c.lstChannel->selectedItems(), QList<QListWidgetItem*>{c.lstChannel->item(0)});
        EXPECT_TRUE(c.lstChannel->isEnabled());
        EXPECT_TRUE(c.labChannel->isEnabled());
    } else {
        // No item: the list keeps the state the load gave it.
        EXPECT_TRUE(c.lstChannel->selectedItems().isEmpty());
        EXPECT_FALSE(c.lstChannel->isEnabled());
        EXPECT_FALSE(c.labChannel->isEnabled());
    }
    // Ranges and the start button do not depend on the channel count, so they are complete even
    // when no channel is listed.
    EXPECT_EQ(c.lstVoltageRange->count(), 9);
    EXPECT_TRUE(c.cmdRun->isEnabled());
    EXPECT_TRUE(shown().empty());
}

// The negative rows separate signed from unsigned comparison: read as unsigned 16-bit values, -1
// would be 65535 and -32768 would be 32768, and either would beat the 3 on the other side.
INSTANTIATE_TEST_SUITE_P(Counts, ChannelCount,
                         ::testing::Values(ChannelCountCase{"AIsLarger", 16, 8, 16},
                                           ChannelCountCase{"BIsLarger", 8, 16, 16},
                                           ChannelCountCase{"EqualCounts", 4, 4, 4},
                                           ChannelCountCase{"BothZeroListsNothing", 0, 0, 0},
                                           ChannelCountCase{"NegativeAIsNotAHugeCount", -1, 3, 3},
                                           ChannelCountCase{"NegativeBIsNotAHugeCount", 3, -32768, 3},
                                           ChannelCountCase{"BothNegativeListsNothing", -5, -2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels are decoded as Windows-1251 up to their first NUL, all 16 bytes when there is none.
TEST_F(DeviceChoice, GainLabelsShowUpToTheirFirstNul) {
    SimDevice device = board(0, "PCI-1713 I/O=E800H");
    // The first literal is split before "10" because a hex escape takes in every hex digit that
    // follows, so the 1 and 0 would join \xB1. The last label has sixteen characters and so leaves
    // no room for a NUL.
    device.gains = {{0, "\xC2\xF5\xEE\xE4 \xB1"
                        "10"}, // "Вход ±10"
                    {1, "0-5 V"},
                    {2, "0123456789ABCDEF"}};
    startWith({device});
    choose(0);
    EXPECT_EQ(itemsOf(*controls().lstVoltageRange),
              (QStringList{QStringLiteral("Вход ±10"), "0-5 V", "0123456789ABCDEF"}));
}

struct GainCountCase {
    const char* name;
    // The count the board reports. The gain list holds sixteen entries whatever this says.
    std::int16_t gainCount;
    bool afterCompleteChoice; // a measurable board was chosen before, so every control is enabled
    // Ranges in the list at the end, including those added before a failure: with 17 reported,
    // sixteen are listed and stay.
    int listed;
    bool overflow; // the seventeenth entry lies past the gain list: failure 9 at line 96
    bool rangesEnabled;
    bool runEnabled;
};

class GainCount : public DeviceChoice, public ::testing::WithParamInterface<GainCountCase> {};

// The range list and "Запуск..." are enabled once the ranges are listed, so no range, or a
// failure while listing them, leaves them as they were.
TEST_P(GainCount, ListsTheGainsTheFeatureBlockHolds) {
    const GainCountCase& row = GetParam();
    startWith({board(0, "PCI-1713 I/O=E800H"), boardWithGainCount(1, row.gainCount)});
    if (row.afterCompleteChoice)
        choose(0);
    // A message from the first choice must not be counted as one from the choice under test.
    shown().clear();

    choose(1);

    const auto& c = controls();
    EXPECT_EQ(itemsOf(*c.lstChannel), channelItems(32));
    EXPECT_EQ(c.lstChannel->selectedItems(), QList<QListWidgetItem*>{c.lstChannel->item(0)});
    EXPECT_EQ(itemsOf(*c.lstVoltageRange), gainItems(row.listed));
    // The first range is selected only after the listing has finished, so an overflow leaves
    // sixteen ranges with none selected.
    EXPECT_EQ(c.lstVoltageRange->selectedItems().size(), row.listed > 0 && !row.overflow ? 1 : 0);
    EXPECT_EQ(c.lstVoltageRange->isEnabled(), row.rangesEnabled);
    EXPECT_EQ(c.labVoltageRange->isEnabled(), row.rangesEnabled);
    EXPECT_EQ(c.cmdRun->isEnabled(), row.runEnabled);
    // Holds for the overflow rows too: the failure comes after the open and does not undo it.
    EXPECT_TRUE(form().deviceIsOpen);
    if (row.overflow) {
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, failureText("lstDevice_Click", 9, "Subscript out of range", 96));
    } else {
        EXPECT_TRUE(shown().empty());
    }
}

// With no gain the start is enabled but the range list is not. The two rows with seventeen gains
// end the same way in the handler; the second has its controls enabled only because the earlier
// choice of board 0 left them so.
INSTANTIATE_TEST_SUITE_P(
    Counts, GainCount,
    ::testing::Values(GainCountCase{"NoGainListsNoRangeAndEnablesTheStart", 0, false, 0, false, false, true},
                      GainCountCase{"SixteenGainsFillTheWholeList", 16, false, 16, false, true, true},
                      GainCountCase{"SeventeenGainsListSixteenThenFail", 17, false, 16, true, false, false},
                      GainCountCase{"SeventeenGainsAfterACompleteChoice", 17, true, 16, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Ways of choosing ---
// A driver error during a choice is the driver fault table's (tests/faults).

// Where the mouse goes when no keys are given.
enum class Pointer { ClickOnBoardOne, ClickBelowTheItems, RightClickBelowTheItems, DragBelowTheItems };

struct WayOfChoosingCase {
    const char* name;
    int from;                  // the board chosen first, by mouse
    std::vector<Qt::Key> keys; // then these keys in the device list; none: the pointer's way
    // The row that must end up current and be the only one selected. In this test device numbers
    // equal rows, so it is also the number expected in the open call.
    int chosen;
    Pointer pointer = Pointer::ClickOnBoardOne;
    int boards = 3; // one leaves room below the items
};

class WayOfChoosing : public DeviceChoice, public ::testing::WithParamInterface<WayOfChoosingCase> {};

// Whatever the user does in the list, a board stays chosen: the one now highlighted, opened
// once when it is a new choice.
TEST_P(WayOfChoosing, OpensTheBoardThatIsNowHighlighted) {
    const WayOfChoosingCase& row = GetParam();
    const std::vector<testing::SimDevice> boards = {
        board(0, "PCI-1713 I/O=E800H"), board(1, "PCI-1713 I/O=E900H"), board(2, "PCI-1713 I/O=EA00H")};
    // Takes the first row.boards boards, so from and chosen must be below that number, and it may
    // not exceed three.
    startWith(std::vector<testing::SimDevice>(boards.begin(), boards.begin() + row.boards));
    choose(row.from);
    const qsizetype opensBefore = sim.traceOf("DRV_DeviceOpen").size();

    ChoiceList& list = *controls().lstDevice;
    const QPoint below(list.viewport()->width() / 2, list.viewport()->height() - 2);
    // If an item lay at this point, the ways that use the empty area would silently test a click
    // on an item instead. Key cases and the plain click do not use the point and are let through.
    ASSERT_FALSE(list.itemAt(below) && row.pointer != Pointer::ClickOnBoardOne) << "no room below the items";
    if (row.keys.empty()) {
        switch (row.pointer) {
        case Pointer::ClickOnBoardOne:
            choose(1);
            break;
        case Pointer::ClickBelowTheItems:
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, below);
            break;
        case Pointer::RightClickBelowTheItems:
            QTest::mouseClick(list.viewport(), Qt::RightButton, {}, below);
            break;
        case Pointer::DragBelowTheItems:
            QTest::mousePress(list.viewport(), Qt::LeftButton, {},
                              list.visualItemRect(list.item(row.from)).center());
            QTest::mouseMove(list.viewport(), below);
            QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, below);
            break;
        }
    }
    // Runs nothing for the pointer cases, whose key list is empty. Keys go to the list itself,
    // while mouse events go to its viewport.
    for (const Qt::Key key : row.keys)
        QTest::keyClick(&list, key);

    EXPECT_EQ(list.currentRow(), row.chosen);
    EXPECT_EQ(list.selectedItems(), QList<QListWidgetItem*>{list.item(row.chosen)});
    // A press on the board already chosen is a choice too: the drag starts with one.
    const bool newChoice =
        row.pointer == Pointer::ClickOnBoardOne || row.pointer == Pointer::DragBelowTheItems;
    // Key cases keep the default pointer and so count as new choices. Skipping the opens made
    // before leaves exactly one call expected, so opening twice or passing through another board
    // fails. End from row 0 must open board 2 alone, without board 1.
    EXPECT_EQ(sim.traceOf("DRV_DeviceOpen").mid(opensBefore),
              newChoice ? QStringList{QStringLiteral("DRV_DeviceOpen device=%1").arg(row.chosen)}
                        : QStringList{});
    // Checked for the clicks that open nothing as well: the lists of the board chosen first must
    // still be complete.
    expectCompleteDirectChoice(32, measurableRanges());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WayOfChoosing,
    ::testing::Values(
        WayOfChoosingCase{"MouseClick", 0, {}, 1}, WayOfChoosingCase{"DownKey", 0, {Qt::Key_Down}, 1},
        WayOfChoosingCase{"UpKey", 2, {Qt::Key_Up}, 1}, WayOfChoosingCase{"EndKey", 0, {Qt::Key_End}, 2},
        WayOfChoosingCase{"HomeKey", 2, {Qt::Key_Home}, 0},
        // Qt clears a single selection on a left click in the empty area below the items
        WayOfChoosingCase{"ClickBelowTheItemsKeepsTheChoice", 0, {}, 0, Pointer::ClickBelowTheItems, 1},
        WayOfChoosingCase{
            "RightClickBelowTheItemsKeepsTheChoice", 0, {}, 0, Pointer::RightClickBelowTheItems, 1},
        WayOfChoosingCase{"DragBelowTheItemsKeepsTheChoice", 0, {}, 0, Pointer::DragBelowTheItems, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Successive choices ---

TEST_F(DeviceChoice, ABoardWithModulesAfterADirectChoiceEmptiesTheListsButLeavesThemEnabled) {
    // Choosing a board with modules clears the lists but does not disable them, so the start
    // button stays enabled over empty lists. The open device is still board 0: the trace holds one
    // open and no close.
    startWith({board(0, "PCI-1713 I/O=E800H"), boardWithModules(1, 2, {"ADAM-4017", "ADAM-4018"})});
    choose(0);
    choose(1);

    const auto& c = controls();
    EXPECT_EQ(c.lstChannel->count(), 0);
    EXPECT_EQ(c.lstVoltageRange->count(), 0);
    expectListsEnabled(true);
    EXPECT_TRUE(c.cmdRun->isEnabled());
    EXPECT_EQ(itemsOf(*c.lstModule), (QStringList{"ADAM-4017", "ADAM-4018"}));
    EXPECT_EQ(form().moduleCount, 2);
    EXPECT_TRUE(form().deviceIsOpen);
    EXPECT_EQ(sim.traceOf("DRV_DeviceOpen").size(), 1);
    EXPECT_TRUE(sim.traceOf("DRV_DeviceClose").isEmpty());
}

TEST_F(DeviceChoice, ADirectChoiceAfterABoardWithModulesStartsFromClearedLists) {
    // The direct way sets moduleCount back to 0, which the shared check covers, whereas the demo
    // way keeps it. The counts 16 and 8 give sixteen channels.
    startWith({boardWithModules(0, 2, {"ADAM-4017", "ADAM-4018"}), boardWithChannels(1, 16, 8)});
    choose(0);
    choose(1);

    expectCompleteDirectChoice(16, measurableRanges());
    EXPECT_EQ(sim.traceOf("DRV_DeviceGetSubList").size(), 1);
    // The module list was enabled by the first choice and nothing disables it again.
    EXPECT_TRUE(controls().lstModule->isEnabled());
}

// Every choice opens the board again; the earlier handle is overwritten, never closed.
TEST_F(DeviceChoice, ChoosingTheSameBoardAgainOpensItAgain) {
    startWith({board(3, "PCI-1713 I/O=E800H")});
    choose(0);
    // Kept before the second choice, because that choice overwrites the stored handle.
    const adsapi::Handle firstHandle = state().activeDeviceHandle;
    choose(0);

    EXPECT_EQ(sim.traceOf("DRV_DeviceOpen"),
              (QStringList{"DRV_DeviceOpen device=3", "DRV_DeviceOpen device=3"}));
    EXPECT_TRUE(sim.traceOf("DRV_DeviceClose").isEmpty());
    EXPECT_NE(state().activeDeviceHandle, firstHandle);
    // The last feature request must carry the new handle, which shows that the second open was
    // used and the features were not read through the first.
    EXPECT_EQ(sim.traceOf("DRV_DeviceGetFeatures").last(),
              QStringLiteral("DRV_DeviceGetFeatures handle=%1").arg(state().activeDeviceHandle));
    expectCompleteDirectChoice(32, measurableRanges());
}

} // namespace
} // namespace kestrova
