#pragma once

namespace kestrova::plot {

// Keeps Qt's note about a missing XDG_RUNTIME_DIR (as under "su" or in a cron job) off stderr:
// it is no fault of the plot, and a script reading the one line of an error must get that line.
// Every other message of Qt goes on as before.
void quietenRuntimeDirectoryNotice();

} // namespace kestrova::plot
