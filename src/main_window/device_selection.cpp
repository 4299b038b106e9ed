#include "device_selection.h"

#include "core/app_context.h"
#include "core/reports.h"
#include "core/shared_state.h"
#include "core/trap.h"
#include "driver/adsapi.h"
#include "driver/record_texts.h"
#include "main_form.h"
#include "widgets/choice_list.h"

#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace kestrova {
namespace {

const QString DemoMarker = QStringLiteral("DEMO");
const QString NoUseItem = QStringLiteral("No Use");
const QString ChannelItemPrefix = QStringLiteral("Chan# ");

// The module list holds at most 255 names, however many sub-devices a board reports.
constexpr std::int16_t MaxModules = 255;

// The range is checked before the cast, because narrowing would otherwise wrap silently: 32768
// would come out as -32768.
std::int16_t toInt16(qsizetype value) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw Failure::overflow();
    return static_cast<std::int16_t>(value);
}

// The list's chosen item is its selected one; with none the text is empty and k is -1.
QListWidgetItem* chosenItem(const ChoiceList& list) {
    // Reads the selection rather than the current row, since a list can have a current row with
    // nothing selected. The item still belongs to the list.
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Returns a reference into the table, not a copy. The negative test comes before the conversion to
// size_t, where -1 would turn into a huge index; a table of 10 entries accepts 0 to 9.
template <typename Table> const auto& entryOf(const Table& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size()))
        throw Failure::subscriptOutOfRange();
    return table[static_cast<std::size_t>(index)];
}

} // namespace

// Here and below, the line numbers skip the lines without a step of their own (see Trap::at).
bool DeviceSelection::TestStr(const QString& text, const QString& pattern) {
    return trapped<bool>(context_.reports, "TestStr", [&](Trap& t, bool& result) {
        t.at(4);
        result = false;
        t.at(5);
        const qsizetype length = text.size();
        t.at(6);
        const std::int16_t patternLength = toInt16(pattern.size());
        // The bound is worked out in 16 bits once, so a text past 32767 characters overflows here.
        t.at(7);
        // A text shorter than the pattern gives a bound of zero or less, so the loop is skipped:
        // "PCI" against "DEMO" gives 3 - 4 + 1 = 0. Each intermediate value is range-checked, not
        // just the last.
        const std::int16_t bound = toInt16(toInt16(toInt16(length) - patternLength) + 1);
        for (int i = 1; i <= bound; ++i) {
            t.at(8);
            if (QStringView(text).mid(i - 1, patternLength) == pattern) {
                t.at(9);
                result = true;
            }
        }
        t.at(12);
        // The loop finds nothing in an empty text when the pattern has characters, so this case is
        // set apart. lstDevice_Click relies on it when no device is selected.
        if (text.isEmpty()) {
            t.at(13);
            result = true;
        }
    });
}

// Each step below numbers its own lines of lstDevice_Click.
void DeviceSelection::lstDevice_Click() {
    trapped(context_.reports, "lstDevice_Click", [&](Trap& t) {
        const MainForm::Controls& c = form_.controls();
        clearLists(t);

        t.at(14);
        QListWidgetItem* const chosen = chosenItem(*c.lstDevice);
        const int k = chosen ? c.lstDevice->row(chosen) : -1;
        const bool demo = TestStr(chosen ? chosen->text() : QString(), DemoMarker);
        t.at(15);
        if (demo)
            markUnusable(t);
        t.at(25);
        if (demo)
            return;

        takeModuleCount(t, k);
        t.at(30);
        if (form_.moduleCount != 0 && !listModules(t, k))
            return;
        t.at(49);
        if (form_.moduleCount != 0)
            return;

        if (!openDevice(t, k) || !readFeatures(t))
            return;
        listChannels(t);
        listVoltageRanges(t);
        t.at(104);
        c.cmdRun->setEnabled(true);
    });
}

void DeviceSelection::clearLists(Trap& t) {
    const MainForm::Controls& c = form_.controls();
    t.at(11);
    c.lstModule->clear();
    t.at(12);
    c.lstChannel->clear();
    t.at(13);
    c.lstVoltageRange->clear();
}

void DeviceSelection::markUnusable(Trap& t) {
    const MainForm::Controls& c = form_.controls();
    int line = 16;
    for (QWidget* control : std::initializer_list<QWidget*>{
             c.labModule, c.lstModule, c.labChannel, c.lstChannel, c.labVoltageRange, c.lstVoltageRange}) {
        t.at(line++);
        control->setEnabled(false);
    }
    t.at(22);
    c.lstChannel->addItem(NoUseItem);
    t.at(23);
    c.cmdRun->setEnabled(false);
}

void DeviceSelection::takeModuleCount(Trap& t, int k) {
    t.at(26);
    form_.moduleCount = entryOf(context_.state.deviceTable, k).subDeviceCount;
    t.at(27);
    if (form_.moduleCount > MaxModules) {
        t.at(28);
        form_.moduleCount = MaxModules;
    }
}

bool DeviceSelection::listModules(Trap& t, int k) {
    const MainForm::Controls& c = form_.controls();
    SharedState& state = context_.state;
    AdsApi& driver = context_.driver;
    t.at(31);
    const std::int32_t deviceNumber = entryOf(state.deviceTable, k).deviceNumber;
    t.at(32);
    adsapi::DeviceListEntry* const firstModule = driver.addressOf(state.moduleTable[0]);
    t.at(33);
    // The driver's count of entries written is not looked at: ModuleCount bounds the listing.
    std::int16_t entriesWritten = 0;
    state.lastDriverError =
        driver.deviceGetSubList(deviceNumber, firstModule, form_.moduleCount, &entriesWritten);
    if (context_.reports.driverErrorReported(t, 34))
        return false;
    for (int i = 0; i < form_.moduleCount; ++i) {
        // Lines 40 to 43 make the item's text.
        t.at(42);
        const QString itemText = records::itemText(state.moduleTable[static_cast<std::size_t>(i)]);
        t.at(44);
        c.lstModule->addItem(itemText);
    }
    t.at(46);
    c.lstModule->setEnabled(true);
    t.at(47);
    c.labModule->setEnabled(true);
    return true;
}

bool DeviceSelection::openDevice(Trap& t, int k) {
    SharedState& state = context_.state;
    AdsApi& driver = context_.driver;
    t.at(50);
    const std::int32_t deviceNumber = entryOf(state.deviceTable, k).deviceNumber;
    t.at(51);
    // A device opened before stays open; only the handle opened last is closed at exit.
    state.lastDriverError = driver.deviceOpen(deviceNumber, driver.addressOf(state.activeDeviceHandle));
    if (context_.reports.driverErrorReported(t, 52))
        return false;
    t.at(57);
    form_.deviceIsOpen = true;
    return true;
}

bool DeviceSelection::readFeatures(Trap& t) {
    SharedState& state = context_.state;
    AdsApi& driver = context_.driver;
    t.at(59);
    state.featureRequest.buffer = driver.addressOf(state.featureBlock);
    t.at(60);
    state.lastDriverError =
        driver.deviceGetFeatures(state.activeDeviceHandle, driver.addressOf(state.featureRequest));
    if (context_.reports.driverErrorReported(t, 61))
        return false;

    t.at(66);
    state.aiConfigRequest.buffer = driver.addressOf(form_.aiConfigBlock);
    t.at(67);
    state.lastDriverError =
        driver.aiGetConfig(state.activeDeviceHandle, driver.addressOf(state.aiConfigRequest));
    return !context_.reports.driverErrorReported(t, 68);
}

void DeviceSelection::listChannels(Trap& t) {
    const MainForm::Controls& c = form_.controls();
    // Lines 75 to 80 take the larger of the two counts.
    t.at(75);
    const std::int16_t channelCount = records::listedChannelCount(context_.state.featureBlock);
    t.at(82);
    if (channelCount <= 0)
        return;
    for (int i = 0; i < channelCount; ++i) {
        t.at(84);
        const QString itemText = ChannelItemPrefix + QString::number(i);
        t.at(85);
        c.lstChannel->insertItem(i, itemText);
    }
    // Selecting from code reports no choice; these lists have no click handling anyway.
    t.at(87);
    c.lstChannel->setCurrentRow(0);
    t.at(88);
    c.labChannel->setEnabled(true);
    t.at(89);
    c.lstChannel->setEnabled(true);
}

void DeviceSelection::listVoltageRanges(Trap& t) {
    const MainForm::Controls& c = form_.controls();
    const adsapi::FeatureBlock& features = context_.state.featureBlock;
    t.at(92);
    if (features.gainCount <= 0)
        return;
    for (int i = 0; i < features.gainCount; ++i) {
        // Lines 94 to 97 make the item's text. The driver's count is trusted; past the 16
        // entries of the list this is failure 9.
        t.at(96);
        const QString itemText = records::gainLabel(features, i);
        t.at(98);
        c.lstVoltageRange->addItem(itemText);
    }
    t.at(100);
    c.lstVoltageRange->setCurrentRow(0);
    t.at(101);
    c.lstVoltageRange->setEnabled(true);
    t.at(102);
    c.labVoltageRange->setEnabled(true);
}

} // namespace kestrova
