/*
 * Draws the button in two passes, first the style's button without text, then the caption with
 * word wrap inside the contents area.
 */
#include "wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kestrova {

WrappingButton::WrappingButton(const QString& caption, QWidget* parent) : CommandButton(caption, parent) {}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // With the text left in, CE_PushButton would draw the caption on one line beneath the wrapped
    // one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect label = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(label, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), caption,
                         QPalette::ButtonText);
}

} // namespace kestrova
