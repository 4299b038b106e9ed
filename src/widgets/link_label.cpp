/*
 * Turns a left press followed by a left release inside the label into one clicked signal, with the
 * pressed state carried between the two handlers.
 */
#include "link_label.h"

#include <QMouseEvent>

namespace kestrova {

LinkLabel::LinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(DesktopColour));
    setPalette(colours);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    // Pressing another button before the release clears the state, so that click is dropped.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal goes out, so a slot finds the label ready for a new press.
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace kestrova
