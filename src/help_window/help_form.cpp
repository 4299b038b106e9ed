#include "help_form.h"

#include "core/app_context.h"
#include "core/trap.h"
#include "help_text.h"
#include "main_window/main_form.h"
#include "printer_functions.h"
#include "widgets/window_style.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace kestrova {
namespace {

QFont helpTextFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    font.setPointSize(12);
    // Set explicitly: an unset weight would be taken from the window's bold font.
    font.setBold(false);
    return font;
}

// The text box keeps lines apart, not the CR LF pairs they came with; as the program reads the
// box's text, every line ends in CR LF again.
QString textWithCrLf(const QPlainTextEdit& box) {
    return box.toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

// A tab indents a paragraph by eight average characters.
constexpr int CharactersPerTab = 8;

} // namespace

HelpForm::HelpForm(AppContext& context, MainForm& mainForm)
    : context_(context), mainForm_(mainForm), twips_(logicalDpiX()) {
    setObjectName(QStringLiteral("Help_form"));
    setWindowTitle(QStringLiteral("Справка"));
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    applyFixedDialogFrame(*this, twips_.toPixels(10224), twips_.toPixels(5904));
    // A tool window keeps its title bar and close box but stays out of the task bar.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    connect(controls_.Command_print_help, &QPushButton::clicked, this, &HelpForm::Command_print_help_Click);
}

void HelpForm::createControls() {
    setFont(designFont());
    ControlFactory make(this, twips_);
    Controls& c = controls_;

    c.Textbox_help = make.place(new QPlainTextEdit, "Textbox_help", 120, 120, 9975, 5175);
    c.Textbox_help->setFont(helpTextFont());
    c.Textbox_help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.Textbox_help->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.Textbox_help->setTabStopDistance(CharactersPerTab * c.Textbox_help->fontMetrics().averageCharWidth());
    c.Textbox_help->setPlainText(helpText());
    // Read-only, yet the caret moves and the text can be selected and copied from the keyboard.
    c.Textbox_help->setReadOnly(true);
    c.Textbox_help->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    c.Command_print_help =
        make.button("Command_print_help", QStringLiteral("Печать справки"), 120, 5400, 1575, 375);
    setTabOrder(c.Textbox_help, c.Command_print_help);
}

void HelpForm::showAtTop() {
    move(mainForm_.frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QPlainTextEdit* text = controls_.Textbox_help;
    text->moveCursor(QTextCursor::Start);
    text->verticalScrollBar()->setValue(0);
    show();
    activateWindow();
    text->setFocus();
}

QStringList HelpForm::linesToPrint() const {
    return textWithCrLf(*controls_.Textbox_help).split(QStringLiteral("\r\n"));
}

void HelpForm::Command_print_help_Click() {
    trapped(context_.reports, "Command_print_help_Click", [&](Trap& t) {
        t.at(3);
        const QStringList lines = linesToPrint();
        t.at(4);
        Print_To_Paper(context_, mainForm_.commonDialog(), lines);
    });
}

void HelpForm::Form_Unload() {
    trapped(context_.reports, "Form_Unload", [&](Trap& t) {
        t.at(2);
        if (isVisible()) {
            t.at(3);
            mainForm_.setEnabled(true);
            t.at(4);
            mainForm_.activateWindow();
        }
    });
}

void HelpForm::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

} // namespace kestrova
