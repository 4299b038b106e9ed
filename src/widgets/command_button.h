#pragma once

#include <QPushButton>

namespace kestrova {

// A command button as the window designs know it: with the focus, Enter clicks it as Space
// does, in any window, and it never clicks for Enter pressed elsewhere in its window.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kestrova
