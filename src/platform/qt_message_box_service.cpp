#include "qt_message_box_service.h"

#include <QApplication>
#include <QMessageBox>

namespace kestrova {

void QtMessageBoxService::showMessage(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace kestrova
