#pragma once

#include <QString>
#include <memory>

namespace kestrova {

class LoadedLibrary {
public:
    virtual ~LoadedLibrary() = default;
    // Null when the library has no such export.
    virtual void* resolve(const char* symbol) = 0;
    // The file that was loaded, for messages that must say which library lacks something.
    virtual QString path() const = 0;
};

class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;

    // Loads the library named without prefix or suffix ("adsapi32" is libadsapi32.so here,
    // adsapi32.dll on Windows) from the program directory, else from the system's library
    // path, never from the current directory. Throws Failure 53 naming the library if absent.
    virtual std::unique_ptr<LoadedLibrary> load(const QString& baseName) = 0;
};

} // namespace kestrova
