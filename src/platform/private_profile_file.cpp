#include "private_profile_file.h"

#include "private_profile_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kestrova {
namespace {

// The platform strips trailing blanks from the default it hands back.
QString withoutTrailingBlanks(const QString& text) {
    qsizetype length = text.size();
    while (length > 0 && (text[length - 1] == u' ' || text[length - 1] == u'\t'))
        --length;
    return text.first(length);
}

bool breaksLines(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// Like the platform's read-only attribute, a missing owner write permission refuses the write
// even where the process could write anyway, as an administrator can here.
bool allowsWriting(const QFileInfo& info) {
    return info.isWritable() && info.permissions().testFlag(QFileDevice::WriteOwner);
}

std::optional<QByteArray> readAll(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

QString PrivateProfileFile::getString(const QString& section, const QString& key, const QString& defaultValue,
                                      const QString& filePath, int bufferSize) const {
    QString result = withoutTrailingBlanks(defaultValue);
    if (!filePath.isEmpty() && QFileInfo(filePath).isFile()) {
        if (const auto text = readAll(filePath)) {
            if (auto value = profile_text::readValue(*text, section, key))
                result = std::move(*value);
        }
    }
    // The last character of the buffer holds the terminating NUL.
    return bufferSize > 0 ? result.left(bufferSize - 1) : QString();
}

bool PrivateProfileFile::writeString(const QString& section, const QString& key, const QString& value,
                                     const QString& filePath) {
    // A line break would turn one entry into several lines and could shadow other entries.
    if (filePath.isEmpty() || breaksLines(section) || breaksLines(key) || breaksLines(value))
        return false;

    const QFileInfo info(filePath);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !allowsWriting(folder))
        return false;

    QByteArray text;
    if (info.exists()) {
        if (!info.isFile() || !allowsWriting(info))
            return false;
        // What cannot be read in full cannot be kept, so it is not replaced either.
        auto old = readAll(filePath);
        if (!old)
            return false;
        text = std::move(*old);
    }

    const QByteArray updated = profile_text::withValue(text, section, key, value);
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(updated) != updated.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace kestrova
