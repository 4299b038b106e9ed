#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace kestrova::testing {

// Points the descriptor that holds `path` open at /dev/full until restore(), so that every
// write to the open file fails as on a full disk while the file itself stays as it was.
class FullDiskRedirect {
public:
    explicit FullDiskRedirect(const QString& path) {
        const QByteArray wanted = QFile::encodeName(QFileInfo(path).canonicalFilePath());
        for (int fd = 3; fd < 1024 && descriptor_ < 0; ++fd) {
            char target[4096] = {};
            const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
            const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
            if (length > 0 && QByteArray(target, length) == wanted)
                descriptor_ = fd;
        }
        if (descriptor_ < 0)
            return;
        saved_ = ::dup(descriptor_);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ::dup2(full, descriptor_);
        ::close(full);
    }
    ~FullDiskRedirect() { restore(); }
    FullDiskRedirect(const FullDiskRedirect&) = delete;
    FullDiskRedirect& operator=(const FullDiskRedirect&) = delete;

    bool found() const { return descriptor_ >= 0; }
    void restore() {
        if (saved_ < 0)
            return;
        ::dup2(saved_, descriptor_);
        ::close(std::exchange(saved_, -1));
    }

private:
    int descriptor_ = -1;
    int saved_ = -1;
};

} // namespace kestrova::testing
