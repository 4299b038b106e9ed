/*
 * Builds the main window over the shared context and later closes the windows in a fixed order.
 */
#include "application.h"

#include "help_window/help_form.h"
#include "main_window/main_form.h"
#include "platform/platform.h"
#include "run_window/run_form.h"
#include "widgets/choice_list.h"

namespace kestrova {

Application::Application(Platform& platform)
    : driver_(platform.libraries),
      reports_(platform.messages, state_, driver_), context_{platform, state_, driver_, reports_} {}

// Defined here because destroying the unique_ptr needs the complete MainForm, which the header
// only declares.
Application::~Application() = default;

void Application::start() {
    mainForm_ = std::make_unique<MainForm>(context_);
    mainForm_->Form_Load();
    mainForm_->show();
    mainForm_->controls().lstDevice->setFocus();
}

void Application::closeWindows() {
    // Without an earlier start() there is no window to close.
    if (!mainForm_)
        return;
    if (RunForm* measurement = mainForm_->measurementStart().runForm())
        measurement->close();
    if (HelpForm* help = mainForm_->helpLauncher().helpForm())
        help->close();
    mainForm_->close();
}

} // namespace kestrova
