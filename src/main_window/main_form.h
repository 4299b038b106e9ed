#pragma once

// The windows keep the names of the forms of the program that Kestrova replaces, on purpose:
// controls and their event procedures (lstDevice, lstDevice_Click, Text_comma, cmdRun_Click)
// and the module procedures (UpDateValue, ReadIni, TestStr) are named as there, spelling and
// letter case included, so each can be set beside its original and the failure reports name
// the procedures as the original's did. Everything else follows this code's own style.

#include "core/app_context.h"
#include "device_selection.h"
#include "driver_records.h"
#include "help_window/help_launcher.h"
#include "help_window/print_dialog.h"
#include "help_window/reference_links.h"
#include "measurement_start.h"
#include "parameter_fields.h"
#include "widgets/twips.h"

#include <QWidget>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova {

class ChoiceList;
class LinkLabel;

// The start window: device list, channel and voltage-range lists, the three parameter fields,
// the buttons and the link column. The run of the program is bracketed by it.
class MainForm : public QWidget {
    Q_OBJECT
public:
    struct Controls {
        QLabel* labDevLst;
        ChoiceList* lstDevice;
        QLabel* labChannel;
        ChoiceList* lstChannel;
        QLabel* labVoltageRange;
        ChoiceList* lstVoltageRange;
        QLabel* labModule;
        ChoiceList* lstModule;
        QLabel* Label_frequency;
        QLineEdit* Text_frequency;
        QLabel* Label_amount;
        QLineEdit* Text_amount;
        QLabel* Label_comma;
        QLineEdit* Text_comma;
        QPushButton* cmdRun;
        QPushButton* Command_help;
        QPushButton* cmdExit;
        QLabel* Label_links;
        LinkLabel* Label_Advantech;
        LinkLabel* Label_tovrin;
        LinkLabel* Label_driver;
        LinkLabel* Label_manager;
        LinkLabel* Label_daq;
        LinkLabel* Label_code;
        LinkLabel* Label_manual;
        LinkLabel* Label_other;
    };

    explicit MainForm(AppContext& context);
    ~MainForm() override;

    void Form_Load();
    void cmdExit_Click();

    const Controls& controls() const { return controls_; }
    // Test seams: the handlers behind the window, for the tests and benchmarks that reach the
    // measurement and help windows or call a procedure directly.
    DeviceSelection& deviceSelection() { return deviceSelection_; }
    MeasurementStart& measurementStart() { return measurementStart_; }
    HelpLauncher& helpLauncher() { return helpLauncher_; }
    // The print dialog that the help window borrows.
    PrintDialog& commonDialog() { return CommonDialog_; }
    // Converts between the window's pixels and the twips its designs and settings use.
    const Twips& twips() const { return twips_; }

    // Fields shared by the main window's handlers.
    bool deviceIsOpen = false;
    std::int16_t moduleCount = 0;
    adsapi::AiConfigBlock aiConfigBlock{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void Form_Unload();

    AppContext& context_;
    Twips twips_;
    Controls controls_{};
    DeviceSelection deviceSelection_;
    ParameterFields parameterFields_;
    MeasurementStart measurementStart_;
    HelpLauncher helpLauncher_;
    ReferenceLinks referenceLinks_;
    PrintDialog CommonDialog_;
};

} // namespace kestrova
