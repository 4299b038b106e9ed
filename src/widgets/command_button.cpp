#include "command_button.h"

#include <QKeyEvent>

namespace kestrova {

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // An auto-default button of a dialog would also take Enter pressed in the dialog's fields.
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers() & ~Qt::KeypadModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // One click per press: holding the key down does not repeat it.
    if (!event->isAutoRepeat())
        click();
    event->accept();
}

} // namespace kestrova
