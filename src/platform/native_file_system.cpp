/*
 * Asks the system afresh for each answer, with names encoded by file_names so that bytes that are
 * not UTF-8 still match.
 */
#include "native_file_system.h"

#include "file_names.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {

bool NativeFileSystem::fileExists(const QString& path) const {
    struct stat status {};
    // stat follows links, so a dangling one gives false here but true in holdsNonFolder.
    return !path.isEmpty() && ::stat(file_names::encode(path).constData(), &status) == 0 &&
           !S_ISDIR(status.st_mode);
}

FileSystem::Linking NativeFileSystem::linking(const QString& path) const {
    struct stat status {};
    if (path.isEmpty() || ::lstat(file_names::encode(path).constData(), &status) != 0)
        return Linking::None;
    if (S_ISLNK(status.st_mode))
        return Linking::SymbolicLink;
    // Subfolders can raise a folder's link count, so folders are left out.
    return !S_ISDIR(status.st_mode) && status.st_nlink > 1 ? Linking::HardLinks : Linking::None;
}

bool NativeFileSystem::holdsNonFolder(const QString& path) const {
    struct stat status {};
    return ::lstat(file_names::encode(path).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool NativeFileSystem::hasFreeFileNumber() const {
    const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    // Only exhausted descriptors, the process's or the system's, mean false; a missing /dev/null
    // still gives true.
    return errno != EMFILE && errno != ENFILE;
}

} // namespace kestrova
