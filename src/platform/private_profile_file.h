#pragma once

#include "private_profile.h"

namespace kestrova {

// Private-profile files on disk, in the ANSI code page. A write replaces the whole file
// through a temporary beside it, so a crash during a save never leaves half a file.
class PrivateProfileFile final : public PrivateProfile {
public:
    QString getString(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& filePath, int bufferSize) const override;
    bool writeString(const QString& section, const QString& key, const QString& value,
                     const QString& filePath) override;
};

} // namespace kestrova
