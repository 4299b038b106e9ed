#include "whole_file_replacement.h"

#include "file_descriptor.h"
#include "file_names.h"

#include <QIODevice>
#include <QRandomGenerator>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::whole_file {
namespace {

// 0, or the errno of the write that failed.
int writeAll(int descriptor, const char* data, qint64 size) {
    qint64 written = 0;
    while (written < size) {
        const ssize_t n = ::write(descriptor, data + written, static_cast<size_t>(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        written += n;
    }
    return 0;
}

// The temporary as a device for writers such as QImageWriter, keeping the errno of the first
// failed write: Qt's own file device forgets a write error when it is closed.
class TemporaryDevice final : public QIODevice {
public:
    explicit TemporaryDevice(int descriptor) : descriptor_(descriptor) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    int error() const { return error_; }

    bool seek(qint64 position) override {
        if (!QIODevice::seek(position))
            return false;
        if (::lseek(descriptor_, position, SEEK_SET) < 0) {
            error_ = errno;
            return false;
        }
        return true;
    }
    qint64 size() const override {
        struct stat status {};
        return ::fstat(descriptor_, &status) == 0 ? status.st_size : 0;
    }

protected:
    qint64 readData(char* /*data*/, qint64 /*size*/) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (error_ == 0)
            error_ = writeAll(descriptor_, data, size);
        return error_ == 0 ? size : -1;
    }

private:
    int descriptor_;
    int error_ = 0;
};

// Like the platform's read-only attribute, a missing owner write permission refuses the write
// even where the process could write anyway, as an administrator can here.
bool allowsWriting(const QByteArray& path, const struct stat& status) {
    return (status.st_mode & S_IWUSR) != 0 && ::access(path.constData(), W_OK) == 0;
}

// 0 when what stands at `path` (found by lstat) may be replaced.
int replaceableStatus(const QByteArray& path, const struct stat& status) {
    if (S_ISLNK(status.st_mode))
        return ELOOP;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    if (status.st_nlink > 1)
        return EMLINK;
    return allowsWriting(path, status) ? 0 : EACCES;
}

// The names of the temporaries being written, for a signal handler to remove: a slot's name
// is complete before it is marked in use and stays so until it is free again.
struct UnfinishedSlot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> inUse{false};
    char name[PATH_MAX] = {};
};
std::array<UnfinishedSlot, 8> unfinished;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads these");

// A temporary on record from before it is created until it is renamed or removed.
class UnfinishedRecord {
public:
    UnfinishedRecord() {
        for (UnfinishedSlot& candidate : unfinished)
            if (!candidate.claimed.exchange(true)) {
                slot_ = &candidate;
                return;
            }
    }
    ~UnfinishedRecord() {
        if (!slot_)
            return;
        slot_->inUse = false;
        slot_->claimed = false;
    }
    UnfinishedRecord(const UnfinishedRecord&) = delete;
    UnfinishedRecord& operator=(const UnfinishedRecord&) = delete;

    bool available() const { return slot_ != nullptr; }
    void note(const QByteArray& name) {
        slot_->inUse = false;
        std::memcpy(slot_->name, name.constData(), static_cast<size_t>(name.size()) + 1);
        slot_->inUse = true;
    }
    void forget() { slot_->inUse = false; }

private:
    UnfinishedSlot* slot_ = nullptr;
};

// A new file beside `path` that no one else holds, on record, created with the mode the umask
// leaves: the descriptor or -1 with errno.
std::pair<int, QByteArray> newTemporaryBeside(const QByteArray& path, UnfinishedRecord& record) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray suffix =
            '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        // A name the file system takes may leave no room for the suffix: the temporary's own
        // name is cut to fit, since only the rename gives the file its name.
        const qsizetype nameStart = path.lastIndexOf('/') + 1;
        const qsizetype room = NAME_MAX - suffix.size();
        const QByteArray name = path.left(nameStart + std::min(path.size() - nameStart, room)) + suffix;
        if (name.size() >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return {-1, {}};
        }
        record.note(name);
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return {descriptor, name};
        const int error = errno;
        record.forget();
        if (error != EEXIST) {
            errno = error;
            return {-1, {}};
        }
    }
    errno = EEXIST;
    return {-1, {}};
}

// The old file's mode and owners on the temporary. The owner first: changing it may clear the
// set-id bits that the mode then restores.
int keepModeAndOwner(int descriptor, const struct stat& old) {
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    return ::fchmod(descriptor, old.st_mode & 07777) == 0 ? 0 : errno;
}

// 0 when the folder the file lies in is one this process may write into.
int folderRefusal(const QByteArray& folder) {
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    return allowsWriting(folder, status) ? 0 : EACCES;
}

// 0 when the name is free or holds a file that may be replaced; `old` then holds that file's
// status.
int lookAtOld(const QByteArray& path, std::optional<struct stat>& old) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (const int refusal = replaceableStatus(path, status); refusal != 0)
        return refusal;
    old = status;
    return 0;
}

// The content, the old file's mode and owner, and the sync, before the temporary may take the
// name: 0 or the first error, the temporary closed either way.
int fillTemporary(FileDescriptor& file, const std::function<int(int descriptor)>& writeInto,
                  const std::optional<struct stat>& old) {
    int error = writeInto(file.get());
    if (error == 0 && old)
        error = keepModeAndOwner(file.get(), *old);
    if (error == 0 && ::fsync(file.get()) != 0)
        error = errno;
    const int closeError = file.close();
    return error != 0 ? error : closeError;
}

// The new name reaches the disk with the folder. The file is in place either way.
void syncFolder(const QByteArray& folder) {
    const FileDescriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen())
        ::fsync(directory.get());
}

int replaceWith(const QByteArray& path, const std::function<int(int descriptor)>& writeInto) {
    const QByteArray folder = file_names::folderOf(path);
    if (const int refusal = folderRefusal(folder); refusal != 0)
        return refusal;
    std::optional<struct stat> old;
    if (const int refusal = lookAtOld(path, old); refusal != 0)
        return refusal;

    UnfinishedRecord record;
    if (!record.available())
        return EAGAIN;
    auto [descriptor, temporary] = newTemporaryBeside(path, record);
    FileDescriptor file(descriptor);
    if (!file.isOpen())
        return errno;
    int error = fillTemporary(file, writeInto, old);
    if (error == 0 && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    record.forget();
    syncFolder(folder);
    return 0;
}

} // namespace

int replace(const QByteArray& path, const QByteArray& content) {
    return replaceWith(
        path, [&](int descriptor) { return writeAll(descriptor, content.constData(), content.size()); });
}

int replace(const QByteArray& path, const Writer& write) {
    return replaceWith(path, [&](int descriptor) {
        TemporaryDevice device(descriptor);
        const bool written = write(device);
        if (device.error() != 0)
            return device.error();
        return written ? 0 : EIO;
    });
}

int replace(const QString& path, const QByteArray& content) {
    return replace(file_names::encode(path), content);
}

int replace(const QString& path, const Writer& write) {
    return replace(file_names::encode(path), write);
}

int readReplaceable(const QByteArray& path, QByteArray& content) {
    content.clear();
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0)
        return errno == ENOENT ? 0 : errno;
    if (const int refusal = replaceableStatus(path, named); refusal != 0)
        return refusal;
    const FileDescriptor file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return errno;
    // Another file put in its place since the look is not the one that was checked.
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        return errno;
    if (opened.st_ino != named.st_ino || opened.st_dev != named.st_dev)
        return EAGAIN;
    return file.readAll(content);
}

void removeUnfinished() noexcept {
    for (UnfinishedSlot& slot : unfinished)
        if (slot.inUse)
            ::unlink(slot.name);
}

} // namespace kestrova::whole_file
