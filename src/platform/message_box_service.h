#pragma once

#include <QString>

namespace kestrova {

// Modal message boxes: OK only, no icon. Returns when the user has pressed OK.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual void showMessage(const QString& text, const QString& title) = 0;
};

} // namespace kestrova
