#include "native_file_system.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace kestrova {

bool NativeFileSystem::fileExists(const QString& path) const {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool NativeFileSystem::holdsNonFolder(const QString& path) const {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace kestrova
