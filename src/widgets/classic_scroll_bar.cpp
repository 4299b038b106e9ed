#include "classic_scroll_bar.h"

#include <QKeyEvent>
#include <QStyleOptionSlider>

namespace kestrova {

ClassicScrollBar::ClassicScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    // QScrollBar turns its wheel around by default.
    setInvertedControls(false);
}

void ClassicScrollBar::initStyleOption(QStyleOptionSlider* option) const {
    QScrollBar::initStyleOption(option);
    // The style sizes the thumb from the page step: with a step as large as the range it would
    // fill half the track. A step of one value gives a thumb about as long as the bar is high.
    option->pageStep = 1;
}

void ClassicScrollBar::keyPressEvent(QKeyEvent* event) {
    // Qt's own keys raise the value with Up and may turn around with the layout direction.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

} // namespace kestrova
