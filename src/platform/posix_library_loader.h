/*
 * A library loader that takes the program's folder once, at construction, and is then asked for
 * libraries by base name.
 */
#pragma once

#include "library_loader.h"

namespace kestrova {

class PosixLibraryLoader final : public LibraryLoader {
public:
    explicit PosixLibraryLoader(QString programDirectory) : programDirectory_(std::move(programDirectory)) {}

    std::unique_ptr<LoadedLibrary> load(const QString& baseName) override;

private:
    QString programDirectory_;
};

} // namespace kestrova
