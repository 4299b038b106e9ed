#include "posix_library_loader.h"

#include "failure.h"
#include "file_names.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

namespace kestrova {
namespace {

class PosixLibrary final : public LoadedLibrary {
public:
    explicit PosixLibrary(void* handle) : handle_(handle) {}
    ~PosixLibrary() override { dlclose(handle_); }
    PosixLibrary(const PosixLibrary&) = delete;
    PosixLibrary& operator=(const PosixLibrary&) = delete;

    void* resolve(const char* symbol) override { return dlsym(handle_, symbol); }

    QString path() const override {
        // The link map names the file dlopen settled on, also when the system's path found it.
        const link_map* map = nullptr;
        if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
            return {};
        return file_names::decode(QByteArray(map->l_name));
    }

private:
    void* handle_;
};

} // namespace

std::unique_ptr<LoadedLibrary> PosixLibraryLoader::load(const QString& baseName) {
    const QString fileName = QStringLiteral("lib%1.so").arg(baseName);

    // An absolute path makes dlopen take exactly that file; a bare name makes it search the
    // system's library path, which never includes the current directory by default. Without a
    // program directory, or with a relative one, only the system's path is searched.
    QByteArray candidate = file_names::encode(fileName);
    if (programDirectory_.startsWith(u'/')) {
        const QByteArray local = file_names::encode(programDirectory_) + '/' + candidate;
        struct stat status {};
        if (::stat(local.constData(), &status) == 0 && S_ISREG(status.st_mode))
            candidate = local;
    }

    void* handle = dlopen(candidate.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        throw Failure::fileNotFound(reason ? file_names::readable(file_names::decode(reason)) : fileName);
    }
    return std::make_unique<PosixLibrary>(handle);
}

} // namespace kestrova
