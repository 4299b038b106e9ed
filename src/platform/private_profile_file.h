#pragma once

#include "private_profile.h"

namespace kestrova {

// Private-profile files on disk, in the ANSI code page. A write replaces the whole file
// through a temporary beside it, every step checked, so a full disk or a crash during a save
// leaves the old file as it was. The new file keeps the old one's mode, and its owner and
// group where the process may set them. A symbolic link or a file with other hard links in
// the file's place is never written: the write is refused.
class PrivateProfileFile final : public PrivateProfile {
public:
    QString getString(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& filePath, int bufferSize) const override;
    bool writeString(const QString& section, const QString& key, const QString& value,
                     const QString& filePath) override;
};

} // namespace kestrova
