#include "file_watch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::plot {
namespace {

constexpr qint64 PieceBytes = 1 << 20;
// How long after its last write a file counts as young: a writer puts a whole header in place
// well within it.
constexpr time_t YoungSeconds = 2;

FileProblem problemFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileProblem::Missing;
    case EACCES:
    case EPERM:
        return FileProblem::NoAccess;
    case EISDIR:
        return FileProblem::NotAFile;
    default:
        return FileProblem::ReadError;
    }
}

} // namespace

FileWatch::FileWatch(QByteArray path) : path_(std::move(path)) {}

FileWatch::~FileWatch() {
    close();
}

FileWatch::Look FileWatch::look() {
    struct stat byPath {};
    if (::stat(path_.constData(), &byPath) != 0) {
        problem_ = problemFromErrno(errno);
        close();
        return Look::Gone;
    }
    const bool another = fd_ < 0 || isAnother(byPath);
    if (another && !open())
        return Look::Gone;
    struct stat byHandle {};
    if (::fstat(fd_, &byHandle) != 0) {
        problem_ = FileProblem::ReadError;
        return Look::Gone;
    }
    size_ = byHandle.st_size;
    modified_ = byHandle.st_mtim;
    return another ? Look::Another : Look::Same;
}

bool FileWatch::young() const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::abs(now.tv_sec - modified_.tv_sec) < YoungSeconds;
}

std::string FileWatch::head(std::size_t count) const {
    std::string bytes(count, '\0');
    bytes.resize(std::size_t(std::max<qint64>(0, readAt(0, bytes.data(), qint64(count)))));
    return bytes;
}

bool FileWatch::feed(qint64 maxBytes, const std::function<bool(std::string_view)>& onBytes,
                     const std::function<void(qint64)>& onZeros) {
    if (buffer_.empty())
        buffer_.resize(std::size_t(PieceBytes));
    while (fed_ < size_ && maxBytes > 0) {
        if (const qint64 zeros = holeLength(); zeros > 0) {
            passHole(zeros, onZeros);
            continue;
        }
        const qint64 got = readAt(fed_, buffer_.data(), std::min({size_ - fed_, maxBytes, PieceBytes}));
        // Files of /proc and /sys give less than their size says: what is there is all there is.
        if (got <= 0) {
            if (got < 0)
                problem_ = problemFromErrno(errno);
            return true;
        }
        const std::string_view bytes(buffer_.data(), std::size_t(got));
        note(fed_, bytes);
        fed_ += got;
        maxBytes -= got;
        if (!onBytes(bytes))
            return true;
    }
    return fed_ >= size_;
}

void FileWatch::taken(qint64 offset, qint64 length) {
    if (length <= 0)
        return;
    std::array<char, KeptBytes> bytes{};
    if (head_.empty()) {
        const qint64 got = readAt(offset, bytes.data(), std::min<qint64>(length, KeptBytes));
        note(offset, std::string_view(bytes.data(), std::size_t(std::max<qint64>(got, 0))));
    }
    const qint64 last = std::min<qint64>(length, KeptBytes);
    const qint64 got = readAt(offset + length - last, bytes.data(), last);
    note(offset + length - last, std::string_view(bytes.data(), std::size_t(std::max<qint64>(got, 0))));
    taken_ = std::max(taken_, offset + length);
}

bool FileWatch::open() {
    close();
    // Non-blocking, so that a named pipe in the file's place cannot hang the open.
    const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem_ = problemFromErrno(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem_ = FileProblem::NotAFile;
        return false;
    }
    fd_ = fd;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    fed_ = 0;
    taken_ = 0;
    anew_ = false;
    head_.clear();
    tail_.clear();
    problem_ = FileProblem::None;
    return true;
}

void FileWatch::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool FileWatch::isAnother(const struct stat& byPath) const {
    if (anew_ || byPath.st_dev != device_ || byPath.st_ino != inode_ || byPath.st_size < taken_)
        return true;
    return changed(head_, headAt_) || changed(tail_, tailAt_);
}

// A file written over in place, as by cp, keeps its inode and may well have grown past the old
// end, but hardly keeps the bytes taken where they were.
bool FileWatch::changed(const std::string& kept, qint64 at) const {
    if (kept.empty())
        return false;
    std::array<char, KeptBytes> now{};
    const qint64 got = readAt(at, now.data(), qint64(kept.size()));
    return got != qint64(kept.size()) || kept.compare(0, kept.size(), now.data(), kept.size()) != 0;
}

void FileWatch::note(qint64 at, std::string_view bytes) {
    if (head_.empty())
        headAt_ = at;
    if (head_.size() < KeptBytes && at == headAt_ + qint64(head_.size()))
        head_.append(bytes.substr(0, KeptBytes - head_.size()));
    if (bytes.size() >= KeptBytes)
        tail_.assign(bytes.substr(bytes.size() - KeptBytes));
    else if (at == tailAt_ + qint64(tail_.size()))
        tail_.append(bytes);
    else
        tail_.assign(bytes);
    if (tail_.size() > KeptBytes)
        tail_.erase(0, tail_.size() - KeptBytes);
    const qint64 end = at + qint64(bytes.size());
    tailAt_ = end - qint64(tail_.size());
    taken_ = std::max(taken_, end);
}

// The length of the hole where the bytes handed over end: a hole in a sparse file reads as zero
// bytes, which a reader takes by their count, so a terabyte of hole costs one call. 0 where
// data follows, or where the file system cannot tell.
qint64 FileWatch::holeLength() const {
    const off_t data = ::lseek(fd_, fed_, SEEK_DATA);
    if (data < 0 && errno != ENXIO)
        return 0;
    // ENXIO: a hole up to the end.
    const qint64 end = data >= 0 ? std::min<qint64>(data, size_) : size_;
    return std::max<qint64>(0, end - fed_);
}

void FileWatch::passHole(qint64 zeros, const std::function<void(qint64)>& onZeros) {
    const qint64 kept = std::min<qint64>(zeros, KeptBytes);
    note(fed_ + zeros - kept, std::string(std::size_t(kept), '\0'));
    fed_ += zeros;
    onZeros(zeros);
}

qint64 FileWatch::readAt(qint64 offset, char* data, qint64 count) const {
    ssize_t got = 0;
    do
        got = ::pread(fd_, data, std::size_t(count), offset);
    while (got < 0 && errno == EINTR);
    return got;
}

} // namespace kestrova::plot
