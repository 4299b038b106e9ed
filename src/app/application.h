#pragma once

#include "core/app_context.h"
#include "core/reports.h"
#include "core/shared_state.h"
#include "driver/adsapi.h"

#include <memory>

namespace kestrova {

class MainForm;
struct Platform;

// One run of the program: the shared state, the driver and the main window, over the given
// platform services. The program ends when the main window is unloaded.
class Application {
public:
    explicit Application(Platform& platform);
    ~Application();

    // Creates the main window, loads it and shows it.
    void start();
    // Closes the windows as their close boxes would: the measurement window, the help window,
    // then the main window, which saves the settings as it unloads.
    void closeWindows();

    MainForm& mainForm() { return *mainForm_; }
    SharedState& state() { return state_; }
    AppContext& context() { return context_; }

private:
    SharedState state_;
    AdsApi driver_;
    Reports reports_;
    AppContext context_;
    std::unique_ptr<MainForm> mainForm_;
};

} // namespace kestrova
