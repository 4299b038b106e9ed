#pragma once

#include "file_problem.h"

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace kestrova::plot {

// A file by its path, while another program may write it, for a reader of any form: it tells
// the file read so far from another one in its place, and hands over the bytes that are new.
// Another one is a file put in its place (mv: another inode), one cut shorter than what was
// taken, or one written over in place (cp: the bytes taken are no longer there); the first
// file seen is another one too. A file that goes away is a problem, and one that comes back is
// another. Holes of a sparse file are handed over as counts of zero bytes, never read, and a
// file of /proc or /sys ends where its reads do. The path is kept as bytes, since a folder's
// name need not be valid in any encoding.
class FileWatch {
public:
    explicit FileWatch(QByteArray path);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    enum class Look {
        Same,    // the file read so far, perhaps grown
        Another, // read it from its start
        Gone     // nothing to read there: problem() says why
    };
    // One look at the path.
    Look look();

    const QByteArray& path() const { return path_; }
    FileProblem problem() const { return problem_; }
    // The file's size at the last look.
    qint64 size() const { return size_; }
    // Whether the file was written to a moment ago: a writer may be in the middle of its header.
    bool young() const;
    // For a reader that reads where it likes, as libsndfile does.
    int descriptor() const { return fd_; }
    // The first bytes of the file, at most `count`, to tell its form.
    std::string head(std::size_t count) const;

    // Hands over the bytes after those handed over so far, at most maxBytes of them, in pieces:
    // onBytes for bytes, false to stop; onZeros for the length of a hole. True when everything
    // the file held at the last look has been handed over.
    bool feed(qint64 maxBytes, const std::function<bool(std::string_view)>& onBytes,
              const std::function<void(qint64)>& onZeros);
    // The bytes [offset, offset + length) were taken by a reader that reads where it likes: the
    // file is another one once they change or are cut off.
    void taken(qint64 offset, qint64 length);
    // A reader found the file is not the one it began on: the next look says so.
    void takeAnew() { anew_ = true; }

private:
    bool open();
    void close();
    bool isAnother(const struct stat& byPath) const;
    bool changed(const std::string& kept, qint64 at) const;
    // Takes note of bytes taken at this offset, for the checks of a file cut or written over.
    void note(qint64 at, std::string_view bytes);
    qint64 holeLength() const;
    void passHole(qint64 zeros, const std::function<void(qint64)>& onZeros);
    qint64 readAt(qint64 offset, char* data, qint64 count) const;

    // The first and the last bytes taken, to tell a file written over in place.
    static constexpr std::size_t KeptBytes = 256;

    QByteArray path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    qint64 size_ = 0;
    struct timespec modified_ {};
    qint64 fed_ = 0;   // where the bytes handed over end
    qint64 taken_ = 0; // where the bytes taken end, handed over or read by the reader
    bool anew_ = false;
    FileProblem problem_ = FileProblem::None;
    qint64 headAt_ = 0;
    std::string head_;
    qint64 tailAt_ = 0;
    std::string tail_;
    std::vector<char> buffer_;
};

} // namespace kestrova::plot
