#pragma once

#include <QByteArray>
#include <cerrno>
#include <unistd.h>

namespace kestrova {

// A POSIX file descriptor that closes itself, so that no early return leaks one.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    // Appends what is left to read to `content`: 0, or the errno of the read that failed.
    int readAll(QByteArray& content) const {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(descriptor_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0)
                return 0;
            content.append(buffer, n);
        }
    }
    // Closes it now: 0, or the errno of a close that failed (on some file systems the first
    // report of a write that did not reach the disk).
    int close() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0 ? 0 : errno;
    }

private:
    int descriptor_;
};

} // namespace kestrova
