#include "print_dialog.h"

#include <QApplication>
#include <QPrintDialog>

namespace kestrova {

bool PrintDialog::show(QPrinter& printer) {
    if (answer_)
        return answer_(printer);
    // Parented to the window the user works in: the main window is disabled while the help
    // window is open, and a dialog of a disabled window would be disabled with it.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace kestrova
