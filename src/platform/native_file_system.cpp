#include "native_file_system.h"

#include <QFileInfo>

namespace kestrova {

bool NativeFileSystem::fileExists(const QString& path) const {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace kestrova
