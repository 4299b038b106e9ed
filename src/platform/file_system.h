#pragma once

#include <QString>

namespace kestrova {

class FileSystem {
public:
    // What stands in a path's place besides, or instead of, a file of its own.
    enum class Linking { None, SymbolicLink, HardLinks };

    virtual ~FileSystem() = default;

    // True for an existing file only: a folder of that name does not count.
    virtual bool fileExists(const QString& path) const = 0;
    // True when anything but a folder holds the name: a file, a link (a dangling one or one
    // to a folder too), a socket, a FIFO, a device. The link itself counts, not its target.
    virtual bool holdsNonFolder(const QString& path) const = 0;

    // A symbolic link in the path's place, dangling or not, or a file that has other names.
    // Replacing the file would write through the link or leave the other names on the old
    // content.
    virtual Linking linking(const QString& path) const = 0;

    // Whether the process may open one more file: false once every descriptor it may hold
    // is taken.
    virtual bool hasFreeFileNumber() const = 0;
};

} // namespace kestrova
