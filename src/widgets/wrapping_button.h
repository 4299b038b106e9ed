#pragma once

#include "command_button.h"

namespace kestrova {

// A push button whose caption breaks between words when it is wider than the button, as the
// designs' command buttons do: "Единичное считывание" takes two lines.
class WrappingButton : public CommandButton {
    Q_OBJECT
public:
    explicit WrappingButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrova
