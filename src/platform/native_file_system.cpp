#include "native_file_system.h"

#include "file_names.h"

#include <sys/stat.h>

namespace kestrova {

bool NativeFileSystem::fileExists(const QString& path) const {
    struct stat status {};
    return !path.isEmpty() && ::stat(file_names::encode(path).constData(), &status) == 0 &&
           !S_ISDIR(status.st_mode);
}

FileSystem::Linking NativeFileSystem::linking(const QString& path) const {
    struct stat status {};
    if (path.isEmpty() || ::lstat(file_names::encode(path).constData(), &status) != 0)
        return Linking::None;
    if (S_ISLNK(status.st_mode))
        return Linking::SymbolicLink;
    return !S_ISDIR(status.st_mode) && status.st_nlink > 1 ? Linking::HardLinks : Linking::None;
}

bool NativeFileSystem::holdsNonFolder(const QString& path) const {
    struct stat status {};
    return ::lstat(file_names::encode(path).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace kestrova
