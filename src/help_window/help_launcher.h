#pragma once

#include <QPointer>

namespace kestrova {

class HelpForm;
class MainForm;
struct AppContext;

// "Справка": the help window, shown while the main window is disabled.
class HelpLauncher {
public:
    HelpLauncher(AppContext& context, MainForm& form) : context_(context), form_(form) {}
    // A help window still open goes with the main window it would hand back to.
    ~HelpLauncher();
    HelpLauncher(const HelpLauncher&) = delete;
    HelpLauncher& operator=(const HelpLauncher&) = delete;

    void Command_help_Click();

    // Test seam: the open help window, or null.
    HelpForm* helpForm() const;

private:
    AppContext& context_;
    MainForm& form_;
    QPointer<HelpForm> helpForm_;
};

} // namespace kestrova
