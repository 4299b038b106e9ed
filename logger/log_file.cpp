/*
 * Creates the log file, moves gathered lines from memory into it and closes it. The creating
 * functions return a LogFile that owns its descriptor, except for standard output, which is
 * borrowed and stays open. Callers append to pending(), write() passes those bytes on and records
 * the new size, and finish() does a last write before syncing and closing. Creation and write
 * errors leave as a LogError with a message for the user.
 */
#include "log_file.h"

#include "log_error.h"
#include "platform/file_names.h"
#include "platform/posix_result_output.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrova::logger {
namespace {

QString shownName(const QByteArray& path) {
    return file_names::readable(file_names::decode(path));
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

LogError creationFailure(int error, const QByteArray& path) {
    if (error == EEXIST)
        return LogError::failure(
            QStringLiteral("файл «%1» уже есть; он не перезаписывается, задайте другое имя")
                .arg(shownName(path)));
    return LogError::failure(
        QStringLiteral("не удалось создать файл «%1»: %2").arg(shownName(path), systemError(error)));
}

} // namespace

// path_ is declared before name_, so the parameter is already moved from when name_ is set;
// shownName() has to read the member.
LogFile::LogFile(int descriptor, QByteArray path, bool standardOutput)
    : descriptor_(descriptor), path_(std::move(path)),
      name_(standardOutput ? QStringLiteral("стандартный вывод") : shownName(path_)),
      standardOutput_(standardOutput) {}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
LogFile::LogFile(LogFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)),
      name_(std::move(other.name_)), standardOutput_(other.standardOutput_), size_(other.size_),
      pending_(std::move(other.pending_)) {}

LogFile::~LogFile() {
    if (descriptor_ >= 0 && !standardOutput_)
        ::close(descriptor_);
}

LogFile LogFile::create(const QByteArray& path) {
    if (path == StandardOutput)
        return LogFile(STDOUT_FILENO, path, true);
    const int descriptor = createExclusively(path);
    // errno is passed by value before the message is built, since building it may change errno.
    if (descriptor < 0)
        throw creationFailure(errno, path);
    return LogFile(descriptor, path, false);
}

LogFile LogFile::createFirstFree(const QByteArray& folder) {
    const QByteArray prefix = folder.isEmpty() || folder == "." ? QByteArray() : folder + '/';
    for (int counter = 0; counter < std::numeric_limits<int>::max(); ++counter) {
        // With Log.csv and Log_1.csv taken, counters 0 and 1 fail with EEXIST and counter 2
        // creates Log_2.csv.
        const QByteArray path =
            prefix + (counter == 0 ? QByteArray("Log.csv") : "Log_" + QByteArray::number(counter) + ".csv");
        const int descriptor = createExclusively(path);
        if (descriptor >= 0)
            return LogFile(descriptor, path, false);
        // Anything holding the name, a folder too, passes it on to the next number.
        if (errno != EEXIST && errno != EISDIR)
            throw creationFailure(errno, path);
    }
    throw LogError::failure(QStringLiteral("в папке нет свободного имени Log_N.csv"));
}

void LogFile::write() {
    // Standard output may be a file that held something before: it is never cut.
    off_t size = size_;
    const int error = appendWholeLines(descriptor_, std::string_view(pending_.data(), pending_.size()), size,
                                       !standardOutput_);
    size_ = size;
    // Cleared even on an error, so that the write() inside a later finish() does not send the same
    // lines again.
    pending_.clear();
    if (error != 0)
        fail(error);
}

void LogFile::finish() {
    write();
    // Given up before the close, so the destructor cannot close the same number a second time.
    const int descriptor = std::exchange(descriptor_, -1);
    // A pipe or a terminal has nothing of its own to bring to a disk.
    const int syncError = ::fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
    // EINTR counts as closed: Linux has released the descriptor by then, and a retry could close
    // another one.
    const int closeError = standardOutput_ || ::close(descriptor) == 0 || errno == EINTR ? 0 : errno;
    if (syncError != 0 || closeError != 0) {
        descriptor_ = -1;
        fail(syncError != 0 ? syncError : closeError);
    }
}

void LogFile::removeIfEmpty() {
    if (standardOutput_ || size_ != 0 || !pending_.empty())
        return;
    // While the descriptor is open, inode and device together tell whether the name still leads to
    // the opened file, so another file put in its place is not removed.
    struct stat name {};
    struct stat opened {};
    // Only the file made here, still under its name and still empty.
    const bool same = ::stat(path_.constData(), &name) == 0 &&
                      (descriptor_ < 0 || (::fstat(descriptor_, &opened) == 0 &&
                                           opened.st_ino == name.st_ino && opened.st_dev == name.st_dev));
    if (same && name.st_size == 0)
        ::unlink(path_.constData());
}

void LogFile::fail(int error) {
    if (error == ENOSPC || error == EDQUOT)
        throw LogError::failure(
            QStringLiteral("диск заполнен: запись в «%1» остановлена, записанное сохранено").arg(name_));
    throw LogError::failure(QStringLiteral("не удалось записать «%1»: %2").arg(name_, systemError(error)));
}

} // namespace kestrova::logger
