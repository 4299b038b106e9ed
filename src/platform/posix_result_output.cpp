#include "posix_result_output.h"

#include "ansi_codepage.h"
#include "failure.h"
#include "file_names.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrova {
namespace {

Failure systemFailure(int error, const QString& path) {
    if (error == ENOSPC || error == EDQUOT)
        return Failure::diskFull();
    return Failure::pathFileAccessError(file_names::readable(path) + QStringLiteral(": ") +
                                        QString::fromLocal8Bit(std::strerror(error)));
}

// The errno that ends an append after a write of `left` bytes returned `n`, or 0 to write on.
int failureOfWrite(ssize_t n, std::size_t left, bool (*giveUp)()) {
    // A signal during a write that had begun cuts it short without EINTR.
    const bool interrupted = (n < 0 && errno == EINTR) || (n > 0 && std::size_t(n) < left);
    if (interrupted && giveUp && giveUp())
        return EINTR;
    if (n < 0 && errno != EINTR)
        return errno;
    return n == 0 ? EIO : 0;
}

// After a failed append of which `written` went out at `size`: the bytes of its whole lines,
// with the part of a line after them cut off where the file allows it, so that the next line
// does not continue a broken one.
std::size_t keepWholeLines(int descriptor, std::string_view written, off_t size, bool mayCut) {
    const std::size_t lineEnd = written.rfind('\n');
    const std::size_t whole = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    // Best effort: where the file cannot be cut (a device) nothing was stored.
    if (whole < written.size() && mayCut && ::ftruncate(descriptor, size + off_t(whole)) == 0)
        ::lseek(descriptor, size + off_t(whole), SEEK_SET);
    return whole;
}

class PosixOutputFile final : public OutputFile {
public:
    PosixOutputFile(int descriptor, QString path) : descriptor_(descriptor), path_(std::move(path)) {}
    ~PosixOutputFile() override {
        // Acts only on a file that close() has not taken over. Errors are dropped here, since a
        // destructor must not throw.
        if (descriptor_ >= 0) {
            ::fsync(descriptor_);
            ::close(descriptor_);
        }
    }

    void writeLine(const QString& text) override {
        const QByteArray line = ansi::encode(text) + "\r\n";
        if (const int error = appendWholeLines(
                descriptor_, std::string_view(line.constData(), std::size_t(line.size())), size_, true))
            throw systemFailure(error, path_);
    }

    bool isLinked() const override {
        struct stat status {};
        // A file whose state cannot be read is taken to be where it was.
        return ::fstat(descriptor_, &status) != 0 || status.st_nlink > 0;
    }

    void close() override {
        // Given up first, so that the destructor finds -1 and does not close the number a second
        // time, also when this throws.
        const int descriptor = std::exchange(descriptor_, -1);
        // A descriptor that cannot be synced (a device) has nothing of its own to bring to disk.
        const int syncError = ::fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
        const int closeError = ::close(descriptor) == 0 || errno == EINTR ? 0 : errno;
        if (syncError != 0 || closeError != 0)
            throw systemFailure(syncError != 0 ? syncError : closeError, path_);
    }

private:
    int descriptor_;
    QString path_;
    off_t size_ = 0;
};

} // namespace

int appendWholeLines(int descriptor, std::string_view data, off_t& size, bool mayCut, bool (*giveUp)()) {
    std::size_t written = 0;
    while (written < data.size()) {
        const std::size_t left = data.size() - written;
        const ssize_t n = ::write(descriptor, data.data() + written, left);
        const int error = failureOfWrite(n, left, giveUp);
        written += n > 0 ? std::size_t(n) : 0;
        if (error != 0) {
            size += off_t(keepWholeLines(descriptor, data.substr(0, written), size, mayCut));
            return error;
        }
    }
    size += off_t(written);
    return 0;
}

int createExclusively(const QByteArray& name) {
    // O_EXCL: a name that another program took after the caller looked is refused, not emptied.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        // Saved because stat() may overwrite it. With O_EXCL a folder also gives EEXIST, and only
        // the stat tells the two apart.
        const int error = errno;
        struct stat status {};
        errno = error == EEXIST && ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) ? EISDIR
                                                                                                     : error;
    }
    return descriptor;
}

std::unique_ptr<OutputFile> PosixResultOutput::create(const QString& path) {
    const int descriptor = createExclusively(file_names::encode(path));
    if (descriptor < 0)
        throw systemFailure(errno, path);
    return std::make_unique<PosixOutputFile>(descriptor, path);
}

} // namespace kestrova
