#include "private_profile_file.h"

#include "file_descriptor.h"
#include "file_names.h"
#include "private_profile_text.h"
#include "whole_file_replacement.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

QString PrivateProfileFile::getString(const QString& section, const QString& key, const QString& defaultValue,
                                      const QString& filePath, int bufferSize) const {
    QString result = withoutTrailingBlanks(defaultValue);
    if (!filePath.isEmpty()) {
        // Reading follows a link to a plain file. Opening a FIFO must not wait for a writer.
        const FileDescriptor file(
            ::open(file_names::encode(filePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (file.isOpen() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode)) {
            QByteArray text;
            if (file.readAll(text) == 0) {
                if (auto value = profile_text::readValue(text, section, key))
                    result = std::move(*value);
            }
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

    // What cannot be read in full cannot be kept, so it is not replaced either.
    const QByteArray path = file_names::encode(filePath);
    QByteArray text;
    return whole_file::readReplaceable(path, text) == 0 &&
           whole_file::replace(path, profile_text::withValue(text, section, key, value)) == 0;
}

} // namespace kestrova
