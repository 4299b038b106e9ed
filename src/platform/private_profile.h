#pragma once

#include <QString>

namespace kestrova {

// Private-profile (INI) files: one value under a section and a key, read into a buffer of a
// fixed size and written back in place, as the settings file has always been kept.
class PrivateProfile {
public:
    virtual ~PrivateProfile() = default;

    // What the platform copies into a buffer of `bufferSize` characters: at most
    // bufferSize - 1 of them, the last one holds the terminating NUL. A missing file, section
    // or key gives `defaultValue`.
    virtual QString getString(const QString& section, const QString& key, const QString& defaultValue,
                              const QString& filePath, int bufferSize) const = 0;

    // Creates the file and the section when missing. False when the write is refused; the
    // file then keeps its old contents.
    virtual bool writeString(const QString& section, const QString& key, const QString& value,
                             const QString& filePath) = 0;
};

} // namespace kestrova
