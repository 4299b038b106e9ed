#pragma once

#include <QColor>
#include <QWidget>

namespace kestrova {

// A filled circle without outline, centred in its box; it takes no mouse input.
class LedShape : public QWidget {
    Q_OBJECT
public:
    explicit LedShape(QColor fillColor, QWidget* parent = nullptr);

    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fillColor_;
};

} // namespace kestrova
