#include "program_directory.h"

#include "file_names.h"

#include <QByteArray>
#include <unistd.h>

namespace kestrova {

QString programDirectory(const char* executableLink) {
    QByteArray target(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink(executableLink, target.data(), static_cast<size_t>(target.size()));
        if (length < 0)
            return {};
        if (length < target.size()) {
            target.truncate(length);
            break;
        }
        target.resize(target.size() * 2);
    }
    const qsizetype slash = target.lastIndexOf('/');
    if (!target.startsWith('/') || slash < 0)
        return {};
    return file_names::decode(slash == 0 ? QByteArrayView("/") : QByteArrayView(target).first(slash));
}

} // namespace kestrova
