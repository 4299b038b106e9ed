#include "posix_library_loader.h"

#include "failure.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace kestrova {
namespace {

class PosixLibrary final : public LoadedLibrary {
public:
    explicit PosixLibrary(void* handle) : handle_(handle) {}
    ~PosixLibrary() override { dlclose(handle_); }
    PosixLibrary(const PosixLibrary&) = delete;
    PosixLibrary& operator=(const PosixLibrary&) = delete;

    void* resolve(const char* symbol) override { return dlsym(handle_, symbol); }

private:
    void* handle_;
};

} // namespace

std::unique_ptr<LoadedLibrary> PosixLibraryLoader::load(const QString& baseName) {
    const QString fileName = QStringLiteral("lib%1.so").arg(baseName);

    // An absolute path makes dlopen take exactly that file; a bare name makes it search the
    // system's library path, which never includes the current directory by default.
    const QString local = QDir(programDirectory_).filePath(fileName);
    const QString candidate = QFileInfo(local).isFile() ? local : fileName;

    void* handle = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        throw Failure::fileNotFound(reason ? QString::fromLocal8Bit(reason) : fileName);
    }
    return std::make_unique<PosixLibrary>(handle);
}

} // namespace kestrova
