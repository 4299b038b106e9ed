/*
 * Asks the kernel for the running program's path through /proc/self/exe and cuts off the file
 * name.
 */
#include "program_directory.h"

#include <unistd.h>

namespace kestrova::plot {

QByteArray programDirectory() {
    QByteArray path(256, '\0');
    for (;;) {
        const ssize_t length =
            ::readlink("/proc/self/exe", path.data(), static_cast<std::size_t>(path.size()));
        if (length < 0)
            return QByteArrayLiteral(".");
        // A result that fills the buffer may have been cut short, so only a shorter one is taken.
        if (length < path.size()) {
            path.truncate(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

} // namespace kestrova::plot
