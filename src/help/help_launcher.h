#pragma once

namespace kestrova {

class MainForm;
struct AppContext;

// "Справка": the help window, shown while the main window is disabled.
class HelpLauncher {
public:
    HelpLauncher(AppContext& context, MainForm& form) : context_(context), form_(form) {}

    void Command_help_Click();

private:
    AppContext& context_;
    MainForm& form_;
};

} // namespace kestrova
