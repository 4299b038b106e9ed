/*
 * Paints a disc in the current fill colour; setting a different colour schedules a repaint, and
 * setting the same one does nothing.
 */
#include "led_shape.h"

#include <QPainter>
#include <algorithm>

namespace kestrova {

LedShape::LedShape(QColor fillColor, QWidget* parent) : QWidget(parent), fillColor_(fillColor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LedShape::setFillColor(const QColor& color) {
    if (color == fillColor_)
        return;
    fillColor_ = color;
    update();
}

void LedShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor_);
    // The shorter side sets the diameter: a 20 by 12 box gets a 12-pixel disc with 4 pixels free
    // at left and right.
    const int diameter = std::min(width(), height());
    QRect circle(0, 0, diameter, diameter);
    circle.moveCenter(rect().center());
    painter.drawEllipse(circle);
}

} // namespace kestrova
