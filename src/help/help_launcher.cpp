/*
 * The click handler has an empty body, so calling it changes nothing.
 */
#include "help_launcher.h"

namespace kestrova {

void HelpLauncher::Command_help_Click() {}

} // namespace kestrova
