/*
 * Builds the fixed-size main window and ties its controls to the objects that do the work, such as
 * DeviceSelection for the device list. The constructor creates the controls and then connects
 * them; Form_Load fills the device list from the driver, disables what needs a chosen device and
 * loads the settings. Leaving by the button closes an open device and then the window, and
 * closeEvent saves the settings on the way out. The device table, the active handle and the last
 * driver error live in the SharedState of the context, which DeviceSelection uses as well.
 */
#include "main_form.h"

#include "core/reports.h"
#include "core/shared_state.h"
#include "core/trap.h"
#include "driver/adsapi.h"
#include "driver/record_texts.h"
#include "ini_functions.h"
#include "platform/platform.h"
#include "widgets/choice_list.h"
#include "widgets/link_label.h"
#include "widgets/window_style.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrova {
namespace {

// Begins with a full stop because it is appended to the failure's own description.
const QString MissingDriverAdvice = QStringLiteral(
    ". Для корректной работы программы и платы АЦП требуется: установить Advantech Device Manager, вставить "
    "плату PCI-1713 в ПК, установить драйвер PCI-1713. В Windows 7 и поздних версиях работа невозможна.");

// The driver is given the address of the table's first entry and this number, so the number must
// not exceed the entries the table has.
constexpr std::int16_t MaxListedDevices = 255;

} // namespace

// The member objects get a reference to this form before createControls has run, so their
// constructors may keep it but must not touch the controls.
MainForm::MainForm(AppContext& context)
    : context_(context), twips_(logicalDpiX()), deviceSelection_(context, *this),
      parameterFields_(context, *this), measurementStart_(context, *this), helpLauncher_(context, *this),
      referenceLinks_(context) {
    setWindowTitle(QStringLiteral("Kestrova, 2013 г."));
    setObjectName(QStringLiteral("Main_form"));
    // Has to come before connectHandlers, which connects the widgets made here. As the connections
    // follow later, the starting texts of the fields set off no change handling.
    createControls();
    // Sizes are in twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, so 6492 is about 433
    // pixels. The setGeometry call below passes size() on, so the size must be settled by then.
    applyFixedDialogFrame(*this, twips_.toPixels(6492), twips_.toPixels(5316));
    // The designed place is the client area's; a saved place, restored by the load, is the
    // frame's (move), as it was saved.
    setGeometry(QRect(QPoint(twips_.toPixels(2196), twips_.toPixels(2160)), size()));
    connectHandlers();
    // The initialise step prepares the common controls and registers a control library with
    // the system's registration tool; neither has a counterpart on this platform.
}

MainForm::~MainForm() = default;

// The four numbers of a control are left, top, width and height in twips. Lists and fields are
// made after their labels because they take the label as an argument.
void MainForm::createControls() {
    setFont(designFont());
    ControlFactory make(this, twips_);
    Controls& c = controls_;

    c.labDevLst = make.label("labDevLst", QStringLiteral("Плата"), 120, 120, 1575, 255);
    c.lstDevice = make.list("lstDevice", c.labDevLst, 120, 360, 3735, 624);
    c.labChannel = make.label("labChannel", QStringLiteral("Канал"), 120, 1320, 735, 255);
    c.lstChannel = make.list("lstChannel", c.labChannel, 120, 1560, 1335, 624);
    c.labVoltageRange =
        make.label("labVoltageRange", QStringLiteral("Диапазон напряжения"), 1680, 1320, 2175, 255);
    c.lstVoltageRange = make.list("lstVoltageRange", c.labVoltageRange, 1680, 1560, 2175, 624);
    // At left 5880 and 3735 wide, this list would reach to 9615, far beyond the window's 6492. The
    // explicit hide below also holds when the window is shown, and enabling the list in
    // DeviceSelection does not undo it.
    c.labModule = make.label("labModule", QStringLiteral("Модуль"), 5880, 2040, 735, 255);
    c.lstModule = make.list("lstModule", c.labModule, 5880, 2160, 3735, 432);
    // The module list is laid out but never shown, so nothing can be chosen in it.
    c.labModule->hide();
    c.lstModule->hide();

    // "имерений" is the caption of the program that Kestrova replaces, typo and all: the users
    // know the window by it, so it stays.
    c.Label_frequency =
        make.label("Label_frequency", QStringLiteral("Частота имерений (1-10)"), 120, 2520, 2655, 255);
    // The starting texts of the three fields, "1", "60" and "9", are what the user sees when there
    // is no settings file, since Settings sets the fields only if the file exists.
    c.Text_frequency =
        make.field("Text_frequency", c.Label_frequency, QStringLiteral("1"), 120, 2760, 1212, 288);
    c.Label_amount = make.label("Label_amount", QStringLiteral("Количество измерений"), 120, 3120, 2295, 255);
    c.Text_amount = make.field("Text_amount", c.Label_amount, QStringLiteral("60"), 120, 3360, 2052, 288);
    c.Label_comma =
        make.label("Label_comma", QStringLiteral("Знаков после запятой (0-9)"), 120, 3720, 3255, 255);
    c.Text_comma = make.field("Text_comma", c.Label_comma, QStringLiteral("9"), 120, 3960, 2052, 288);

    c.cmdRun = make.button("cmdRun", QStringLiteral("Запуск..."), 2760, 2520, 1095, 252);
    c.Command_help = make.button("Command_help", QStringLiteral("Справка"), 2760, 3240, 1095, 252);
    c.cmdExit = make.button("cmdExit", QStringLiteral("Выход"), 2760, 3600, 1095, 252);

    c.Label_links = make.label("Label_links", QStringLiteral("Ссылки"), 4080, 120, 852, 252);
    c.Label_Advantech =
        make.place(new LinkLabel(ReferenceLinks::AdvantechCaption), "Label_Advantech", 4080, 360, 2412, 372);
    c.Label_tovrin =
        make.place(new LinkLabel(ReferenceLinks::AuthorCaption), "Label_tovrin", 4080, 840, 2292, 1212);
    c.Label_driver = make.place(new LinkLabel(QStringLiteral("Драйвер к плате PCI-1713")), "Label_driver",
                                4080, 2160, 2292, 372);
    c.Label_manager = make.place(new LinkLabel(QStringLiteral("Advantech Device Manager")), "Label_manager",
                                 4080, 2640, 2292, 492);
    c.Label_daq =
        make.place(new LinkLabel(QStringLiteral("Драйвер A-DAQ Pro")), "Label_daq", 4080, 3120, 2292, 252);
    c.Label_code =
        make.place(new LinkLabel(QStringLiteral("Примеры для программистов (BCB, Console, Delphi, MFC, VB)")),
                   "Label_code", 4080, 3480, 2292, 612);
    c.Label_manual = make.place(new LinkLabel(QStringLiteral("Инструкция к плате PCI-1713")), "Label_manual",
                                4080, 4200, 2292, 372);
    c.Label_other = make.place(new LinkLabel(QStringLiteral("Прочее для платы PCI-1713")), "Label_other",
                               4080, 4680, 2292, 372);

    // Tab passes over lstModule while it is hidden and over disabled controls, so they can keep
    // their place in the chain.
    QWidget* const tabOrder[] = {c.lstDevice,  c.cmdRun,          c.cmdExit,        c.lstModule,
                                 c.lstChannel, c.lstVoltageRange, c.Text_frequency, c.Text_amount,
                                 c.Text_comma, c.Command_help};
    // Each call links one control to the one before it, so the loop starts at 1 and the ten
    // controls take nine calls. The calls must run from front to back for the chain to hold
    // together.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The window is not shown yet; Qt remembers the request and gives the list the focus once it
    // is visible.
    c.lstDevice->setFocus();
}

void MainForm::connectHandlers() {
    const Controls& c = controls_;
    connect(c.lstDevice, &ChoiceList::chosen, this, [this] { deviceSelection_.lstDevice_Click(); });
    // textChanged also fires for setText, unlike textEdited. Settings relies on this to have
    // loaded texts pass through the same change handling as typed ones.
    connect(c.Text_frequency, &QLineEdit::textChanged, this,
            [this] { parameterFields_.Text_frequency_Change(); });
    connect(c.Text_amount, &QLineEdit::textChanged, this, [this] { parameterFields_.Text_amount_Change(); });
    connect(c.Text_comma, &QLineEdit::textChanged, this, [this] { parameterFields_.Text_comma_Change(); });
    connect(c.cmdRun, &QPushButton::clicked, this, [this] { measurementStart_.cmdRun_Click(); });
    connect(c.Command_help, &QPushButton::clicked, this, [this] { helpLauncher_.Command_help_Click(); });
    connect(c.cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    // The lambdas capture the member object that this reference names, not the local name, so they
    // stay valid after the function returns. With the form as context object, the connections end
    // with it.
    ReferenceLinks& links = referenceLinks_;
    connect(c.Label_Advantech, &LinkLabel::clicked, this, [&links] { links.Label_Advantech_Click(); });
    connect(c.Label_tovrin, &LinkLabel::clicked, this, [&links] { links.Label_tovrin_Click(); });
    connect(c.Label_driver, &LinkLabel::clicked, this, [&links] { links.Label_driver_Click(); });
    connect(c.Label_manager, &LinkLabel::clicked, this, [&links] { links.Label_manager_Click(); });
    connect(c.Label_daq, &LinkLabel::clicked, this, [&links] { links.Label_daq_Click(); });
    connect(c.Label_code, &LinkLabel::clicked, this, [&links] { links.Label_code_Click(); });
    connect(c.Label_manual, &LinkLabel::clicked, this, [&links] { links.Label_manual_Click(); });
    connect(c.Label_other, &LinkLabel::clicked, this, [&links] { links.Label_other_Click(); });
}

// Here and below, the line numbers skip the lines without a step of their own (see Trap::at).
void MainForm::Form_Load() {
    SharedState& state = context_.state;
    AdsApi& driver = context_.driver;
    Reports& reports = context_.reports;

    // Answers just the FileNotFound failure; false leaves any other to trapped. A failure thrown
    // by a driver call skips the loop below that disables the controls, so cmdRun has to be
    // disabled here.
    const auto missingLibrary = [&](const Failure& failure) {
        if (failure.number() != Failure::FileNotFound)
            return false;
        reports.message(failure.description() + MissingDriverAdvice);
        controls_.cmdRun->setEnabled(false);
        return true;
    };

    trapped(
        reports, "Form_Load",
        [&](Trap& t) {
            t.at(7);
            // cmdExit_Click closes a device only if this flag is set, which DeviceSelection does
            // after a successful open.
            deviceIsOpen = false;
            t.at(8);
            adsapi::DeviceListEntry* firstEntry = driver.addressOf(state.deviceTable[0]);
            t.at(9);
            // Filled by the driver but not used: the number of items listed comes from
            // deviceGetNumOfList below.
            std::int16_t entriesWritten = 0;
            state.lastDriverError = driver.deviceGetList(firstEntry, MaxListedDevices, &entriesWritten);
            if (reports.driverErrorReported(t, 10))
                return;

            t.at(15);
            std::int16_t deviceCount = 0;
            state.lastDriverError = driver.deviceGetNumOfList(&deviceCount);
            if (reports.driverErrorReported(t, 16))
                return;

            for (int i = 0; i < deviceCount; ++i) {
                t.at(24);
                // A count beyond the table ends the load with a failure instead of a read past its
                // end. The items added so far stay in the list, but the steps below are not
                // reached.
                if (i >= static_cast<int>(state.deviceTable.size()))
                    throw Failure::subscriptOutOfRange();
                const adsapi::DeviceListEntry& entry = state.deviceTable[static_cast<std::size_t>(i)];
                const QString itemText = records::itemText(entry);
                t.at(26);
                // DeviceSelection uses the row of the chosen item as its index into deviceTable,
                // so entries must be added in table order, with none skipped and the list left
                // unsorted.
                controls_.lstDevice->addItem(itemText);
            }

            const Controls& c = controls_;
            // Seven controls take the step numbers 28 to 34, and the next step is 35. A control
            // added to or removed from the list shifts these numbers.
            int line = 28;
            for (QWidget* control :
                 std::initializer_list<QWidget*>{c.labModule, c.lstModule, c.labChannel, c.lstChannel,
                                                 c.labVoltageRange, c.lstVoltageRange, c.cmdRun}) {
                t.at(line++);
                control->setEnabled(false);
            }

            t.at(35);
            // Must be set before Settings reads it. If the load ends earlier, the path is not set
            // here, and a save with an empty path writes nothing.
            state.settingsFilePath = context_.platform.programFile(QStringLiteral("Settings.ini"));
            t.at(36);
            // Direction 0 loads. This sets the fields and moves the window, so the controls must
            // exist and be connected by now.
            Settings(context_, 0, *this);
        },
        missingLibrary);
}

void MainForm::cmdExit_Click() {
    SharedState& state = context_.state;
    trapped(context_.reports, "cmdExit_Click", [&](Trap& t) {
        t.at(2);
        if (deviceIsOpen) {
            t.at(3);
            // Closes the handle of the device opened last, before the window goes. The result is
            // reported but does not stop the steps after it.
            state.lastDriverError = context_.driver.deviceClose(&state.activeDeviceHandle);
            // The window closes all the same.
            context_.reports.driverErrorReported(t, 4);
        }
        t.at(9);
        // close() calls closeEvent before it returns, so the settings are saved within this step.
        close();
    });
}

void MainForm::Form_Unload() {
    trapped(context_.reports, "Form_Unload", [&](Trap& t) {
        t.at(2);
        // Direction 1 saves. It reads the window's position and the fields directly, so it has to
        // run while the controls still exist.
        Settings(context_, 1, *this);
    });
}

void MainForm::closeEvent(QCloseEvent* event) {
    // A disabled window, as while the help window is open, answers nothing, its close box
    // included; the window system here would otherwise still deliver the close.
    if (!isEnabled()) {
        // Returning here also skips Form_Unload, so a refused close saves nothing.
        event->ignore();
        return;
    }
    // Form_Unload returns no result, so a save that could not be made does not keep the window
    // open through one.
    Form_Unload();
    event->accept();
}

} // namespace kestrova
