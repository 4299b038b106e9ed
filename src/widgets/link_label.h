#pragma once

#include <QLabel>

namespace kestrova {

// A caption that works as a web link: drawn in the desktop colour, without underline or hand
// cursor, and answering a completed left click only.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& caption, QWidget* parent = nullptr);

    // The classic Windows desktop colour, which the links have always been drawn in.
    static constexpr QRgb DesktopColour = qRgb(0x3A, 0x6E, 0xA5);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace kestrova
