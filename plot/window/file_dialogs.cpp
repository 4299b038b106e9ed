#include "file_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace kestrova::plot {

QString QtFileDialogs::imageToSave(QWidget* parent, const QString& suggestion) {
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("Сохранить как"), suggestion,
        QStringLiteral("Рисунок PNG (*.png);;Рисунок SVG (*.svg);;Документ PDF (*.pdf);;"
                       "Измерения в окне, CSV (*.csv)"));
}

QString QtFileDialogs::resultFileToOpen(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть"), folder,
                                        QStringLiteral("Результаты и записи (*.csv *.wav);;Все файлы (*)"));
}

void QtFileDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("График Kestrova"), text);
}

void QtFileDialogs::showHelp(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Справка — График Kestrova"), text,
                    QMessageBox::Close, parent);
    // The keys line up in their columns only in a fixed-width font.
    box.setStyleSheet(QStringLiteral("QLabel { font-family: monospace; }"));
    box.exec();
}

} // namespace kestrova::plot
