#pragma once

#include <QFile>
#include <string>
#include <sys/stat.h>

namespace kestrova::testing {

// What a file is on disk: gone, or its place, its last change and its bytes, so that a test can
// tell that nothing rewrote it, not even with the same content.
inline std::string fingerprintOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return "<missing>";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return (QByteArray::number(static_cast<qulonglong>(status.st_ino)) + ' ' +
            QByteArray::number(static_cast<qlonglong>(status.st_mtim.tv_sec)) + '.' +
            QByteArray::number(static_cast<qlonglong>(status.st_mtim.tv_nsec)) + ' ' + file.readAll())
        .toStdString();
}

} // namespace kestrova::testing
