/*
 * Asks and tells the user through Qt's modal dialogs, each call returning once its dialog is
 * closed; a cancelled file choice comes back as an empty string.
 */
#include "file_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace kestrova::plot {

// Only the path comes back, not the filter chosen, so the caller has just the name to tell the
// format by.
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
    QDialog box(parent);
    box.setWindowTitle(QStringLiteral("Справка — График Kestrova"));
    // Made without a parent; the layout takes both widgets into box, which deletes them as it goes
    // out of scope.
    auto* help = new QLabel(text);
    help->setObjectName(QStringLiteral("help"));
    help->setTextFormat(Qt::PlainText);
    help->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The keys line up in their columns only in a fixed-width font; each line stays whole.
    help->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so its click arrives as rejected; without this the button would
    // not end exec().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto* column = new QVBoxLayout(&box);
    column->addWidget(help);
    column->addWidget(buttons);
    // As large as the text, however long its lines.
    column->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
}

} // namespace kestrova::plot
