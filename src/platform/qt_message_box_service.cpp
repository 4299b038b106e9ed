#include "qt_message_box_service.h"

#include <QApplication>
#include <QMessageBox>

namespace kestrova {

void QtMessageBoxService::showMessage(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, QString(), QMessageBox::Ok, QApplication::activeWindow());
    // Driver texts and paths are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}

} // namespace kestrova
