/*
 * Implements FileSystem with POSIX calls and holds no state, so each answer reflects the system at
 * that moment.
 */
#pragma once

#include "file_system.h"

namespace kestrova {

class NativeFileSystem final : public FileSystem {
public:
    bool fileExists(const QString& path) const override;
    bool holdsNonFolder(const QString& path) const override;
    Linking linking(const QString& path) const override;
    bool hasFreeFileNumber() const override;
};

} // namespace kestrova
