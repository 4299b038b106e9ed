/*
 * Shows messages as modal boxes, or on standard error once endUnattended() has set the flag. open_
 * links the two: showMessage() lists its box while exec() runs a nested event loop, from which
 * endUnattended() can be reached to close the boxes listed.
 */
#include "qt_message_box_service.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>

namespace kestrova {
namespace {

void writeToStandardError(const QString& title, const QString& text) {
    const QByteArray line =
        (QStringLiteral("kestrova: ") + title + QStringLiteral(": ") + text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void QtMessageBoxService::showMessage(const QString& text, const QString& title) {
    if (unattended_) {
        writeToStandardError(title, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, QString(), QMessageBox::Ok, QApplication::activeWindow());
    // Driver texts and paths are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    open_.emplace_back(&box);
    box.exec();
    open_.erase(std::find(open_.begin(), open_.end(), &box));
}

void QtMessageBoxService::endUnattended() {
    unattended_ = true;
    for (const QPointer<QMessageBox>& box : open_) {
        if (!box)
            continue;
        writeToStandardError(box->windowTitle(), box->text());
        // Only makes exec() return later; showMessage() then erases the entry itself, so this loop
        // leaves open_ alone.
        box->done(QMessageBox::Ok);
    }
}

} // namespace kestrova
