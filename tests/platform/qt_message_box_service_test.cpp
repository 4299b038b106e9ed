/*
 * Shows real message boxes through QtMessageBoxService and checks that texts which look like
 * markup appear literally, with OK as the only button. A timer callback reads and closes each box
 * from inside its modal loop, and the test compares the copy it took.
 */
#include "platform/qt_message_box_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

// The defaults fail the test's checks, so a box that was never found cannot pass.
struct ShownBox {
    QString title;
    QString text;
    Qt::TextFormat labelFormat = Qt::AutoText;
    int buttons = 0;
};

// Shows one box and reads it while it is open, then presses OK.
ShownBox showAndRead(const QString& text, const QString& title) {
    ShownBox seen;
    // Must be queued before showMessage, which blocks until the box closes; the box's own event
    // loop then runs it.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.title = box->windowTitle();
        // The object name QMessageBox gives its text label.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            seen.text = label->text();
            seen.labelFormat = label->textFormat();
        }
        seen.buttons = static_cast<int>(box->buttons().size());
        // Ends the modal loop, so showMessage can return.
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBoxService().showMessage(text, title);
    return seen;
}

// Texts that Qt would take for markup: a driver's text, a path, a field's contents.
const char* const markupLike[] = {
    "<b>Driver says no</b>",
    "Измерения сохранены в файле /home/<i>lab</i>/Result.csv.",
    "Ошибка функции Form_Load №75, 'Path/File access error: /tmp/<br>/Result.csv: Is a directory', строка 12",
    "a &amp; b",
};

TEST(QtMessageBoxes, ShowEveryTextAsPlainTextWithOkOnly) {
    for (const char* text : markupLike) {
        SCOPED_TRACE(text);
        const ShownBox box = showAndRead(QString::fromUtf8(text), QStringLiteral("Error!!"));
        EXPECT_EQ(box.title, QStringLiteral("Error!!"));
        EXPECT_EQ(box.text, QString::fromUtf8(text));
        EXPECT_EQ(box.labelFormat, Qt::PlainText) << "the text would be rendered as markup";
        EXPECT_EQ(box.buttons, 1);
    }
}

} // namespace
} // namespace kestrova
