/*
 * Starts the program's main window on a simulated driver and a fake platform, then checks what the
 * user would see and which driver calls were made. A test first sets the devices, the reported
 * count or the program folder, and then calls start(), because loading the window is what reads
 * them. After that it compares the device list, the enabled controls, the message boxes in shown()
 * and the calls in the driver's trace. The exit tests add a device opened by hand, and the test
 * without a driver builds its own Application on an empty folder.
 */
#include "support/main_window_fixture.h"
#include "support/user_steps.h"
#include "widgets/choice_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kestrova {
namespace {

using testing::itemsOf;
using testing::MainWindowFixture;
using testing::SimDevice;
using testing::SimDriver;

// Starts from the measurable board and replaces the name and the module count. The name is raw
// bytes, so a test can pass text in the driver's own encoding or fill a fixed length.
SimDevice namedDevice(std::int32_t number, const QByteArray& name, std::int16_t modules = 0) {
    SimDevice device = SimDriver::measurableBoard(number);
    device.name = name;
    device.subDeviceCount = modules;
    return device;
}

// The number in each name equals its position, so a list entry that reads "Board 254" also proves
// that no row was skipped or moved.
std::vector<SimDevice> numberedDevices(int count) {
    std::vector<SimDevice> devices;
    for (int i = 0; i < count; ++i)
        devices.push_back(namedDevice(i, "Board " + QByteArray::number(i)));
    return devices;
}

class MainWindowStart : public MainWindowFixture {
protected:
    // The pointers come from the live window, so call this after start().
    std::vector<QWidget*> selectionControls() {
        const auto& c = controls();
        return {c.labModule,       c.lstModule,       c.labChannel, c.lstChannel,
                c.labVoltageRange, c.lstVoltageRange, c.cmdRun};
    }
    void expectSelectionControlsEnabled(bool enabled) {
        // The object name goes into the failure text, because the comparison alone would not say
        // which control of the loop was wrong.
        for (QWidget* control : selectionControls())
            EXPECT_EQ(control->isEnabled(), enabled) << control->objectName().toStdString();
    }
};

TEST_F(MainWindowStart, ListsEveryDeviceAndDisablesTheSelectionControls) {
    sim.devices({namedDevice(0, "PCI-1713 I/O=E800H"), namedDevice(1, "DEMO Board I/O=0H"),
                 namedDevice(2, "ADAM-4000 COM1", 2)});
    start();

    EXPECT_EQ(itemsOf(*controls().lstDevice),
              (QStringList{"PCI-1713 I/O=E800H", "DEMO Board I/O=0H", "ADAM-4000 COM1"}));
    expectSelectionControlsEnabled(false);
    for (QWidget* control : std::initializer_list<QWidget*>{controls().lstDevice, controls().Text_frequency,
                                                            controls().Command_help, controls().cmdExit})
        EXPECT_TRUE(control->isEnabled());
    // Device 2 has two modules, but no device has been chosen yet, so the module list stays
    // hidden.
    EXPECT_FALSE(controls().lstModule->isVisible());
    EXPECT_EQ(state().settingsFilePath, fake.programFile("Settings.ini"));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(sim.traceOf("DRV_DeviceGetList").size(), 1);
    // The list call has room for 255 entries, which is what the tests with 256 and more devices
    // rest on. value(0) gives an empty string when there was no call, so the check fails instead
    // of reading past the end.
    EXPECT_TRUE(sim.traceOf("DRV_DeviceGetList").value(0).contains("max=255"));
}

TEST_F(MainWindowStart, ShowsTheDesignedWindow) {
    sim.devices({});
    start();
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Kestrova, 2013 г."));
    // At 96 dpi a pixel is 1440 / 96 = 15 twips: 6492 / 15 = 432.8 gives 433, and 5316 / 15 =
    // 354.4 gives 354.
    EXPECT_EQ(form().size(), QSize(433, 354)); // 6492 x 5316 twips at 96 dpi
    EXPECT_FALSE(form().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(controls().Text_frequency->text(), "1");
    EXPECT_EQ(controls().Text_amount->text(), "60");
    EXPECT_EQ(controls().Text_comma->text(), "9");
    EXPECT_EQ(controls().Text_amount->accessibleName(), QStringLiteral("Количество измерений"));
    EXPECT_EQ(controls().lstVoltageRange->accessibleName(), QStringLiteral("Диапазон напряжения"));
}

TEST_F(MainWindowStart, NoDeviceLeavesAnEmptyListAndLoadsTheSettings) {
    sim.devices({}).reportedDeviceCount(0);
    start();
    EXPECT_EQ(controls().lstDevice->count(), 0);
    expectSelectionControlsEnabled(false);
    EXPECT_EQ(state().settingsFilePath, fake.programFile("Settings.ini"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(MainWindowStart, TwoHundredFiftySixDevicesEndWithTheEntryTheDriverWasNotAskedFor) {
    // The driver reports 256 devices but is asked for at most 255. Rows 0 to 254 get names, and
    // row 255 still appears, with an empty text and no error.
    sim.devices(numberedDevices(256)).reportedDeviceCount(256);
    start();
    ASSERT_EQ(controls().lstDevice->count(), 256);
    EXPECT_EQ(controls().lstDevice->item(254)->text(), "Board 254");
    EXPECT_EQ(controls().lstDevice->item(255)->text(), "");
    EXPECT_TRUE(shown().empty());
}

TEST_F(MainWindowStart, MoreThanTwoHundredFiftySixDevicesIsASubscriptFailureAtLine24) {
    // The reported count, not the number of devices held, drives the loop: 256 rows are added
    // before the next index fails.
    sim.devices(numberedDevices(255)).reportedDeviceCount(300);
    start();
    EXPECT_EQ(controls().lstDevice->count(), 256);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text,
              QStringLiteral("Ошибка функции Form_Load №9, 'Subscript out of range', строка 24"));
    // The failure ends the load before the selection controls are disabled and before the settings
    // path is set, so both are found untouched.
    expectSelectionControlsEnabled(true);
    EXPECT_TRUE(state().settingsFilePath.isEmpty());
}

TEST_F(MainWindowStart, ANameOfFiftyBytesWithoutNulShowsWhole) {
    // Nine characters of "PCI-1713 " and 41 of filler make exactly 50 bytes, with no room for a
    // terminator.
    const QByteArray fifty = QByteArray("PCI-1713 ") + QByteArray(41, 'x');
    ASSERT_EQ(fifty.size(), 50);
    sim.devices({namedDevice(0, fifty), namedDevice(1, "\xCF\xEB\xE0\xF2\xE0")}); // "Плата" in Windows-1251
    start();
    EXPECT_EQ(controls().lstDevice->item(0)->text(), QString::fromLatin1(fifty));
    EXPECT_EQ(controls().lstDevice->item(1)->text(), QStringLiteral("Плата"));
}

// Driver errors while listing the devices, and at the exit, are the driver fault table's
// (tests/faults).

TEST(MainWindowWithoutDriver, ExplainsWhatToInstallAndDisablesTheStart) {
    // Declared first and so destroyed last, after the platform and the application that were given
    // its path.
    QTemporaryDir emptyFolder;
    testing::FakePlatform fake(emptyFolder.path());
    Application application(fake.platform());
    application.start();
    const MainForm::Controls& c = application.mainForm().controls();

    ASSERT_EQ(fake.messages.shown.size(), 1u);
    const testing::ShownMessage& box = fake.messages.shown[0];
    EXPECT_EQ(box.title, "Kestrova");
    // The library's name and the fixed ending are compared; the wording between them is left open.
    EXPECT_TRUE(box.text.contains("libadsapi32.so")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral(". Для корректной работы программы и платы АЦП требуется: "
                                                 "установить Advantech Device Manager, вставить "
                                                 "плату PCI-1713 в ПК, установить драйвер PCI-1713. В "
                                                 "Windows 7 и поздних версиях работа невозможна.")));
    // Unlike a start with a driver and no device, this one disables the start button but leaves
    // the channel list enabled.
    EXPECT_FALSE(c.cmdRun->isEnabled());
    EXPECT_TRUE(c.lstChannel->isEnabled());
    EXPECT_TRUE(c.lstDevice->isEnabled());
    EXPECT_EQ(c.lstDevice->count(), 0);
    EXPECT_TRUE(application.state().settingsFilePath.isEmpty());

    // "Выход" makes no driver call: a call would need the library and show a second report.
    QTest::mouseClick(c.cmdExit, Qt::LeftButton);
    EXPECT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_FALSE(application.mainForm().isVisible());
}

class MainWindowExit : public MainWindowStart {
protected:
    // Sets up by hand what the exit looks at, the handle in the shared state and the form's flag,
    // without choosing a device in the list. A failed open returns from this helper before the
    // flag is set, but the calling test goes on.
    void openDevice() {
        ASSERT_EQ(application->context().driver.deviceOpen(0, &state().activeDeviceHandle), 0);
        form().deviceIsOpen = true;
    }
};

TEST_F(MainWindowExit, ExitClosesTheDeviceOpenedLastOnce) {
    sim.devices({namedDevice(0, "PCI-1713")});
    start();
    openDevice();
    QTest::mouseClick(controls().cmdExit, Qt::LeftButton);

    const QStringList closes = sim.traceOf("DRV_DeviceClose");
    ASSERT_EQ(closes.size(), 1);
    // The handle stays in the shared state after the close, so it can still be compared here.
    EXPECT_TRUE(closes[0].contains(QStringLiteral("handle=%1").arg(state().activeDeviceHandle)));
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(shown().empty());
}

TEST_F(MainWindowExit, ExitWithoutAnOpenDeviceMakesNoDriverCall) {
    sim.devices({namedDevice(0, "PCI-1713")});
    start();
    // Counted after the start, because listing the devices makes driver calls of its own.
    const qsizetype callsAtStart = sim.trace().size();
    QTest::mouseClick(controls().cmdExit, Qt::LeftButton);
    EXPECT_EQ(sim.trace().size(), callsAtStart);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(MainWindowExit, TheCloseBoxLeavesTheDeviceOpen) {
    sim.devices({namedDevice(0, "PCI-1713")});
    start();
    openDevice();
    // Goes past the exit button's handler, which is where the driver's close call is made.
    form().close();
    EXPECT_TRUE(sim.traceOf("DRV_DeviceClose").isEmpty());
    EXPECT_FALSE(form().isVisible());
}

// What the program would write in a folder it guessed.
QStringList programFilesIn(const QDir& folder) {
    // The trailing star in "Settings.ini*" also catches side files such as Settings.ini.lock.
    // Hidden and system entries have to be asked for, as AllEntries alone leaves them out.
    return folder.entryList({"Settings.ini*", "Result*.csv"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// No folder is guessed for the program's files when its own cannot be found: not the root,
// not the current directory.
TEST_F(MainWindowStart, WithoutAProgramDirectoryItSaysSoOnceAndTouchesNoFile) {
    fake.platform().programDirectory.clear();
    // Compared before and after instead of expected empty, so files that were already there do not
    // fail the test.
    const QStringList rootBefore = programFilesIn(QDir::root());
    const QStringList currentBefore = programFilesIn(QDir::current());
    sim.devices({namedDevice(0, "PCI-1713")});
    start();

    EXPECT_EQ(controls().lstDevice->count(), 1);
    EXPECT_TRUE(state().settingsFilePath.isEmpty());
    // Closed before the boxes are counted, so a second report at closing would fail the test as
    // well.
    form().close();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Ошибка функции Form_Load №76, 'Path not found: the program's "
                                              "folder, for Settings.ini', строка 35"));
    EXPECT_EQ(programFilesIn(QDir::root()), rootBefore);
    EXPECT_EQ(programFilesIn(QDir::current()), currentBefore);
}

// The first run stands where the design puts the client area, whatever the frame around it.
TEST_F(MainWindowStart, FirstRunPlacesTheClientAreaAtTheDesignedPlace) {
    sim.devices({});
    start();
    // The frame's size is known once the window system has shown the window, so the geometry is
    // read after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    // At 15 twips to the pixel, 2196 gives 146 and 2160 gives 144.
    const QPoint designed(form().twips().toPixels(2196), form().twips().toPixels(2160));
    EXPECT_EQ(form().geometry().topLeft(), designed);
    // geometry() leaves the frame out and frameGeometry() includes it. Without a frame the two
    // would be equal, and the check above could not tell which one was placed.
    EXPECT_NE(form().frameGeometry().topLeft(), designed) << "the test platform draws no frame";
}

} // namespace
} // namespace kestrova
