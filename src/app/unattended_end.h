#pragma once

#include "platform/termination_signals.h"

#include <QObject>

namespace kestrova {

class Application;
class QtMessageBoxService;

// Ends the program as its close boxes would when the session, `kill` or Ctrl+C ends it: the
// measurement window finishes (its file synced and closed), the help window closes, and the
// main window unloads and saves the settings. No box waits for a user who is not there: open
// boxes and dialogs are closed, and later boxes only go to standard error.
class UnattendedEnd final : public QObject {
public:
    UnattendedEnd(Application& program, QtMessageBoxService& boxes);

private:
    void begin();
    void closeWindowsFromTheOutermostLoop();

    Application& program_;
    QtMessageBoxService& boxes_;
    TerminationSignals signals_;
    bool ending_ = false;
};

} // namespace kestrova
