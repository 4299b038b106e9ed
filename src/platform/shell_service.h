#pragma once

#include <QString>

namespace kestrova {

// The shell's "Open" of an address in the program registered for it, normally the browser.
class ShellService {
public:
    virtual ~ShellService() = default;
    // False when nothing could open it; the program never looks, the browser reports the rest.
    virtual bool open(const QString& address) = 0;
};

} // namespace kestrova
