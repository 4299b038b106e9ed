#pragma once

#include "twips.h"

#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kestrova {

class ChoiceList;

// "MS Sans Serif" 7.8 pt bold, the font of the program's windows. Where it is missing, the
// fallbacks are sans fonts whose widths keep every caption inside its designed box.
QFont designFont();

// A window with a fixed client area and a fixed dialog border: no resizing, no minimise or
// maximise box, a close box.
void applyFixedDialogFrame(QWidget& window, int clientWidth, int clientHeight, bool minimiseBox = false);

// Creates the controls of a window design at their places and sizes, given in twips.
class ControlFactory {
public:
    ControlFactory(QWidget* parent, const Twips& twips) : parent_(parent), twips_(twips) {}

    template <typename Widget>
    Widget* place(Widget* widget, const char* name, int left, int top, int width, int height) {
        placeWidget(widget, name, left, top, width, height);
        return widget;
    }

    QLabel* label(const char* name, const QString& caption, int left, int top, int width, int height);
    // A list or field carries its caption label as buddy and as accessible name.
    ChoiceList* list(const char* name, QLabel* caption, int left, int top, int width, int height);
    QLineEdit* field(const char* name, QLabel* caption, const QString& text, int left, int top, int width,
                     int height);
    QPushButton* button(const char* name, const QString& caption, int left, int top, int width, int height);

private:
    void placeWidget(QWidget* widget, const char* name, int left, int top, int width, int height);

    QWidget* parent_;
    const Twips& twips_;
};

} // namespace kestrova
