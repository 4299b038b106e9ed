#pragma once

#include "widgets/twips.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace kestrova {

class MainForm;
struct AppContext;

// "Справка": the help text and its print button. It stands on its own, not in the task bar,
// while the main window waits disabled; closing it destroys it and hands back to the main window.
class HelpForm : public QWidget {
    Q_OBJECT
public:
    struct Controls {
        QPlainTextEdit* Textbox_help;
        QPushButton* Command_print_help;
    };

    HelpForm(AppContext& context, MainForm& mainForm);

    // Centred on the main window, the text at its top and holding the focus.
    void showAtTop();

    void Command_print_help_Click();

    // The text box's current text split at every CR LF, as printing gets it.
    QStringList linesToPrint() const;

    const Controls& controls() const { return controls_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void Form_Unload();

    AppContext& context_;
    MainForm& mainForm_;
    Twips twips_;
    Controls controls_{};
};

} // namespace kestrova
