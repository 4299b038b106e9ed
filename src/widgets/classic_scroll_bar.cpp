#include "classic_scroll_bar.h"

#include <QStyleOptionSlider>

namespace kestrova {

ClassicScrollBar::ClassicScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setTracking(false);
    // QScrollBar turns its keys around by default.
    setInvertedControls(false);
}

void ClassicScrollBar::initStyleOption(QStyleOptionSlider* option) const {
    QScrollBar::initStyleOption(option);
    // The style sizes the thumb from the page step: with a step as large as the range it would
    // fill half the track. A step of one value gives a thumb about as long as the bar is high.
    option->pageStep = 1;
}

} // namespace kestrova
