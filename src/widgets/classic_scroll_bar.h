#pragma once

#include <QScrollBar>

namespace kestrova {

// A horizontal scroll bar as the window designs know it: the value changes when the thumb is
// released, not while it is dragged; the thumb keeps a small fixed size instead of growing
// with the large step; and Tab reaches it, where Left and Up lower the value by the small
// step, Right and Down raise it, Page Up and Page Down move by the large step, and Home and
// End go to the ends, each key with one change notification.
class ClassicScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ClassicScrollBar(QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionSlider* option) const override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kestrova
