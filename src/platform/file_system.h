#pragma once

#include <QString>

namespace kestrova {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True for an existing file only: a folder of that name does not count.
    virtual bool fileExists(const QString& path) const = 0;
};

} // namespace kestrova
