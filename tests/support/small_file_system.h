#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kestrova::testing {

// A real file system of its own, a tmpfs of `bytes`, mounted on a fresh folder for as long as
// it lives, so that a test can fill it up. Mounting needs root (CI runs as root); `reason()`
// says why it could not be done where that is so.
class SmallFileSystem {
public:
    explicit SmallFileSystem(long long bytes = 1024 * 1024) {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("tmpfs", folderBytes().constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) !=
            0)
            reason_ = QByteArray("cannot mount a tmpfs: ") + std::strerror(errno);
        else
            mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_)
            ::umount2(folderBytes().constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Empty when the file system is mounted.
    const QByteArray& reason() const { return reason_; }
    QString path() const { return folder_.path(); }

    // Fills what is left with one file until the file system refuses; true when it did so with
    // "No space left on device". Removing the filler frees the space again.
    bool fill() {
        const QByteArray filler = folderBytes() + "/filler";
        const int descriptor = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return false;
        const QByteArray block(4096, 'f');
        int error = 0;
        for (;;) {
            const ssize_t n = ::write(descriptor, block.constData(), static_cast<size_t>(block.size()));
            if (n < 0) {
                error = errno;
                break;
            }
            // Short writes come close to the end; keep going until one is refused.
        }
        ::close(descriptor);
        return error == ENOSPC;
    }
    bool freeAgain() { return QFile::remove(path() + QStringLiteral("/filler")); }

    // Names in the file system other than the filler, hidden ones too.
    QStringList entries() const {
        QStringList names =
            QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    QByteArray folderBytes() const { return QFile::encodeName(folder_.path()); }

    QTemporaryDir folder_;
    QByteArray reason_;
    bool mounted_ = false;
};

} // namespace kestrova::testing
