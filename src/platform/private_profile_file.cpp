#include "private_profile_file.h"

#include "file_names.h"
#include "private_profile_text.h"

#include <QRandomGenerator>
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

// Like the platform's read-only attribute, a missing owner write permission refuses the write
// even where the process could write anyway, as an administrator can here.
bool allowsWriting(const QByteArray& path, const struct stat& status) {
    return (status.st_mode & S_IWUSR) != 0 && ::access(path.constData(), W_OK) == 0;
}

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    // Closes it now; false when the close reported a failure.
    bool close() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0;
    }

private:
    int descriptor_;
};

std::optional<QByteArray> readAll(int descriptor) {
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

bool writeAll(int descriptor, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(descriptor, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// The file that stands in the settings file's place: what it holds and how it is kept, or
// nothing yet. Only a plain file with no other name is read for writing.
struct OldFile {
    QByteArray text;
    std::optional<struct stat> status;
};

std::optional<OldFile> oldFile(const QByteArray& path) {
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0)
        return errno == ENOENT ? std::optional<OldFile>(OldFile{}) : std::nullopt;
    // A symbolic link is never written through; another hard link would keep the old content.
    if (!S_ISREG(named.st_mode) || named.st_nlink > 1 || !allowsWriting(path, named))
        return std::nullopt;
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file.isOpen() || ::fstat(file.get(), &opened) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev)
        return std::nullopt;
    // What cannot be read in full cannot be kept, so it is not replaced either.
    std::optional<QByteArray> text = readAll(file.get());
    if (!text)
        return std::nullopt;
    return OldFile{std::move(*text), opened};
}

// A new file beside `path` that no one else holds, created with the mode the umask leaves.
std::pair<int, QByteArray> newTemporaryBeside(const QByteArray& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            path + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return {descriptor, name};
    }
    return {-1, {}};
}

// The new content in a temporary file, every step checked, then renamed over the old name: a
// reader sees the old file or the new one, never a part. The temporary never outlives a
// failure.
bool replaceWhole(const QByteArray& path, const QByteArray& text, const std::optional<struct stat>& old) {
    auto [descriptor, temporary] = newTemporaryBeside(path);
    Descriptor file(descriptor);
    if (!file.isOpen())
        return false;
    bool done = writeAll(file.get(), text);
    if (done && old) {
        // The owner first: changing it may clear the set-id bits that the mode then restores.
        if (::fchown(file.get(), old->st_uid, old->st_gid) != 0)
            (void)::fchown(file.get(), static_cast<uid_t>(-1), old->st_gid);
        done = ::fchmod(file.get(), old->st_mode & 07777) == 0;
    }
    done = done && ::fsync(file.get()) == 0;
    done = file.close() && done;
    done = done && ::rename(temporary.constData(), path.constData()) == 0;
    if (!done) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.first(slash);
}

} // namespace

QString PrivateProfileFile::getString(const QString& section, const QString& key, const QString& defaultValue,
                                      const QString& filePath, int bufferSize) const {
    QString result = withoutTrailingBlanks(defaultValue);
    if (!filePath.isEmpty()) {
        // Reading follows a link to a plain file. Opening a FIFO must not wait for a writer.
        const Descriptor file(
            ::open(file_names::encode(filePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (file.isOpen() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode)) {
            if (const auto text = readAll(file.get())) {
                if (auto value = profile_text::readValue(*text, section, key))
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

    const QByteArray path = file_names::encode(filePath);
    const QByteArray folder = folderOf(path);
    struct stat folderStatus {};
    if (::stat(folder.constData(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode) ||
        !allowsWriting(folder, folderStatus))
        return false;

    const std::optional<OldFile> old = oldFile(path);
    if (!old)
        return false;
    const bool done =
        replaceWhole(path, profile_text::withValue(old->text, section, key, value), old->status);
    if (done) {
        // The new name reaches the disk with the folder. The file is in place either way.
        const Descriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (directory.isOpen())
            ::fsync(directory.get());
    }
    return done;
}

} // namespace kestrova
