#pragma once

namespace kestrova {

// The program's run once its QApplication exists: its name and icon, the real platform, the
// main window started, then the event loop until the last window closes.
int runProgram();

} // namespace kestrova
