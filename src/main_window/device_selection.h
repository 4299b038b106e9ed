#pragma once

#include <QString>

namespace kestrova {

class MainForm;
struct AppContext;

// Choosing a board in the main window's device list: a demo board is refused, a board with
// modules lists them in the hidden module list, any other board is opened and its channels
// and voltage ranges are listed.
class DeviceSelection {
public:
    DeviceSelection(AppContext& context, MainForm& form) : context_(context), form_(form) {}

    void lstDevice_Click();

    // True when pattern occurs in text (letter case counts), or when text is empty.
    bool TestStr(const QString& text, const QString& pattern);

private:
    AppContext& context_;
    MainForm& form_;
};

} // namespace kestrova
