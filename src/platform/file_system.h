#pragma once

#include <QString>

namespace kestrova {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True for an existing file only: a folder of that name does not count.
    virtual bool fileExists(const QString& path) const = 0;
    // True when anything but a folder holds the name: a file, a link (a dangling one or one
    // to a folder too), a socket, a FIFO, a device. The link itself counts, not its target.
    virtual bool holdsNonFolder(const QString& path) const = 0;
};

} // namespace kestrova
