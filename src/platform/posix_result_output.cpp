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

class PosixOutputFile final : public OutputFile {
public:
    PosixOutputFile(int descriptor, QString path) : descriptor_(descriptor), path_(std::move(path)) {}
    ~PosixOutputFile() override {
        if (descriptor_ >= 0) {
            ::fsync(descriptor_);
            ::close(descriptor_);
        }
    }

    void writeLine(const QString& text) override {
        const QByteArray line = ansi::encode(text) + "\r\n";
        qsizetype written = 0;
        while (written < line.size()) {
            const ssize_t n =
                ::write(descriptor_, line.constData() + written, static_cast<size_t>(line.size() - written));
            if (n <= 0) {
                const int error = n < 0 ? errno : EIO;
                if (error == EINTR)
                    continue;
                if (written > 0)
                    dropPartialLine();
                throw systemFailure(error, path_);
            }
            written += n;
        }
        size_ += written;
    }

    bool isLinked() const override {
        struct stat status {};
        // A file whose state cannot be read is taken to be where it was.
        return ::fstat(descriptor_, &status) != 0 || status.st_nlink > 0;
    }

    void close() override {
        const int descriptor = std::exchange(descriptor_, -1);
        // A descriptor that cannot be synced (a device) has nothing of its own to bring to disk.
        const int syncError = ::fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
        const int closeError = ::close(descriptor) == 0 || errno == EINTR ? 0 : errno;
        if (syncError != 0 || closeError != 0)
            throw systemFailure(syncError != 0 ? syncError : closeError, path_);
    }

private:
    // A short write left the start of a line: cut it off again, so the next line does not
    // continue it. Best effort; where the file cannot be cut (a device) nothing was stored.
    void dropPartialLine() {
        if (::ftruncate(descriptor_, size_) == 0)
            ::lseek(descriptor_, size_, SEEK_SET);
    }

    int descriptor_;
    QString path_;
    off_t size_ = 0;
};

} // namespace

int createExclusively(const QByteArray& name) {
    // O_EXCL: a name that another program took after the caller looked is refused, not emptied.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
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
