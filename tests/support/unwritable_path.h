/*
 * Takes write access away from a path and gives it back on destruction. An ordinary user loses it
 * through the permission bits, root through the immutable flag. The constructor then tries a write
 * itself, because a successful call alone does not prove that writes fail; if one still gets
 * through, it undoes the change and fills in the reason. A test should therefore look at reason()
 * before relying on the path.
 */
#pragma once

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::testing {

// Makes a file or folder refuse writes for as long as it lives, also to root, for whom
// permission bits stop nothing: there it sets the immutable flag. `reason()` says why it
// could not be done where that is so; the path is restored on destruction.
class UnwritablePath {
public:
    explicit UnwritablePath(const QString& path) : path_(QFile::encodeName(path)) {
        struct stat status {};
        if (::stat(path_.constData(), &status) != 0) {
            reason_ = "cannot find " + path_ + ": " + std::strerror(errno);
            return;
        }
        folder_ = S_ISDIR(status.st_mode);
        // Keeps the permission, setuid, setgid and sticky bits without the file type, ready for
        // chmod to put back.
        mode_ = status.st_mode & 07777;
        if (::geteuid() != 0) {
            // Clears the three write bits: 0644 becomes 0444. A failed chmod sets no reason here;
            // the write test below finds it.
            byMode_ = ::chmod(path_.constData(), mode_ & ~mode_t(0222)) == 0;
        } else if (!setImmutable(true)) {
            reason_ = "running as root, and the immutable flag cannot be set on " + path_ + ": " +
                      std::strerror(errno);
            return;
        }
        if (writable()) {
            reason_ = path_ + " still takes writes";
            restore();
        }
    }
    ~UnwritablePath() { restore(); }
    UnwritablePath(const UnwritablePath&) = delete;
    UnwritablePath& operator=(const UnwritablePath&) = delete;

    // Empty when the path now refuses writes.
    const QByteArray& reason() const { return reason_; }

    void restore() {
        // Each step runs only if its change was made, so a second call, such as the destructor's
        // after a manual restore(), does nothing once the first has succeeded.
        if (immutable_)
            setImmutable(false);
        if (byMode_)
            ::chmod(path_.constData(), mode_);
        byMode_ = false;
    }

private:
    bool setImmutable(bool on) {
        const int descriptor = ::open(path_.constData(), O_RDONLY | O_CLOEXEC | (folder_ ? O_DIRECTORY : 0));
        if (descriptor < 0)
            return false;
        // The flags are read first and written back with one bit changed, so the others on the
        // file survive.
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        // close() may overwrite errno, which the constructor still needs for its reason.
        const int error = errno;
        ::close(descriptor);
        errno = error;
        if (done)
            immutable_ = on;
        return done;
    }

    bool writable() const {
        if (!folder_) {
            // Opening for append without truncation tests access and leaves the content alone.
            const int descriptor = ::open(path_.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (descriptor >= 0)
                ::close(descriptor);
            return descriptor >= 0;
        }
        // A folder is tested by creating an entry in it, which is removed again at once.
        const QByteArray probe = path_ + "/.write-probe";
        const int descriptor = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return false;
        ::close(descriptor);
        ::unlink(probe.constData());
        return true;
    }

    QByteArray path_;
    QByteArray reason_;
    bool folder_ = false;
    mode_t mode_ = 0;
    bool byMode_ = false;
    bool immutable_ = false;
};

} // namespace kestrova::testing
