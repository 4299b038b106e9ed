/*
 * Finds the running program through a symbolic link and cuts the path down to its folder. Only an
 * absolute target counts, so a failed readlink, which gives an empty array, ends as an empty
 * result.
 */
#include "program_directory.h"

#include "file_names.h"

#include <QByteArray>
#include <unistd.h>

namespace kestrova {
namespace {

QByteArray linkTarget(const char* link) {
    QByteArray target(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link, target.data(), static_cast<size_t>(target.size()));
        if (length < 0)
            return {};
        // readlink cuts a long target without an error, so a completely filled buffer may hold
        // only part of it and is doubled, from 4096 to 8192 and on.
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

QString executableFile(const char* executableLink) {
    const QByteArray target = linkTarget(executableLink);
    return target.startsWith('/') ? file_names::decode(target) : QString();
}

QString programDirectory(const char* executableLink) {
    const QByteArray target = linkTarget(executableLink);
    const qsizetype slash = target.lastIndexOf('/');
    if (!target.startsWith('/') || slash < 0)
        return {};
    return file_names::decode(slash == 0 ? QByteArrayView("/") : QByteArrayView(target).first(slash));
}

} // namespace kestrova
