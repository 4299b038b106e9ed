#include "help_launcher.h"

#include "core/app_context.h"
#include "core/trap.h"
#include "help_form.h"
#include "main_window/main_form.h"

namespace kestrova {

HelpLauncher::~HelpLauncher() {
    delete helpForm_;
}

HelpForm* HelpLauncher::helpForm() const {
    return helpForm_;
}

void HelpLauncher::Command_help_Click() {
    trapped(context_.reports, "Command_help_Click", [&](Trap& t) {
        t.at(2);
        form_.setEnabled(false);
        t.at(3);
        // Closing destroys the help window, so every "Справка" builds it afresh.
        if (!helpForm_)
            helpForm_ = new HelpForm(context_, form_);
        helpForm_->showAtTop();
    });
}

} // namespace kestrova
