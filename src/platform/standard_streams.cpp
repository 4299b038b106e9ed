/*
 * Keeps descriptors 0, 1 and 2 occupied and writes command output so that a loss is noticed.
 * openClosed() records in closedAtStart what it had to fill with /dev/null; writeOutput() consults
 * that record first, because a write to /dev/null would succeed and hide the loss. printOutput()
 * turns the resulting errno into a 0 or 1 and a message.
 */
#include "standard_streams.h"

#include "error_texts.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kestrova::standard_streams {
namespace {

std::array<bool, 3> closedAtStart{};

} // namespace

void openClosed() {
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        // Just EBADF means closed; after another fcntl failure the descriptor is left alone.
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        closedAtStart[static_cast<std::size_t>(descriptor)] = true;
        // The lowest free number is this one, since the lower ones are open by now.
        const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

bool wasClosed(int descriptor) {
    return descriptor >= 0 && descriptor < 3 && closedAtStart[static_cast<std::size_t>(descriptor)];
}

int writeOutput(QByteArrayView text) {
    if (wasClosed(STDOUT_FILENO))
        return EBADF;
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n =
            ::write(STDOUT_FILENO, text.data() + written, static_cast<size_t>(text.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, and retrying it could loop for ever, so it
        // becomes EIO.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += n;
    }
    return 0;
}

int printOutput(const QString& program, const QString& text) {
    const int error = writeOutput(text.toLocal8Bit());
    if (error == 0)
        return 0;
    const QString reason = error == EBADF ? QStringLiteral("стандартный вывод закрыт") : errorText(error);
    std::fputs(QStringLiteral("%1: не удалось вывести: %2\n").arg(program, reason).toLocal8Bit().constData(),
               stderr);
    return 1;
}

} // namespace kestrova::standard_streams
