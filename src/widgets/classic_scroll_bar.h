#pragma once

#include <QScrollBar>

namespace kestrova {

// A horizontal scroll bar as the window designs know it: the value changes when the thumb is
// released, not while it is dragged; the right arrow key raises the value; and the thumb keeps
// a small fixed size instead of growing with the large step.
class ClassicScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ClassicScrollBar(QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionSlider* option) const override;
};

} // namespace kestrova
