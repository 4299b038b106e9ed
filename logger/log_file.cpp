#include "log_file.h"

#include "log_error.h"
#include "platform/error_texts.h"
#include "platform/file_names.h"
#include "platform/posix_result_output.h"
#include "platform/standard_streams.h"
#include "platform/termination_signals.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrova::logger {
namespace {

QString shownName(const QByteArray& path) {
    return file_names::visible(file_names::decode(path));
}

// A scan line starts with a digit or a minus sign; a header or gap line never does.
std::int64_t scanLinesIn(std::string_view text) {
    std::int64_t scans = 0;
    for (std::size_t at = 0; at < text.size();) {
        if ((text[at] >= '0' && text[at] <= '9') || text[at] == '-')
            ++scans;
        const std::size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return scans;
}

LogError creationFailure(int error, const QByteArray& path) {
    if (error == EEXIST)
        return LogError::failure(
            QStringLiteral("файл «%1» уже есть; он не перезаписывается, задайте другое имя")
                .arg(shownName(path)));
    return LogError::failure(
        QStringLiteral("не удалось создать файл «%1»: %2").arg(shownName(path), errorText(error)));
}

} // namespace

LogFile::LogFile(int descriptor, QByteArray path, bool standardOutput)
    : descriptor_(descriptor), path_(std::move(path)),
      name_(standardOutput ? QStringLiteral("стандартный вывод") : shownName(path_)),
      standardOutput_(standardOutput) {
    if (!standardOutput_)
        return;
    // A regular file behind standard output is cut back as a named one is, but never below
    // what it held before.
    struct stat status {};
    regular_ = ::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
    if (regular_) {
        const off_t at = (::fcntl(descriptor_, F_GETFL) & O_APPEND) != 0 ? status.st_size
                                                                         : ::lseek(descriptor_, 0, SEEK_CUR);
        start_ = at > 0 ? at : 0;
    }
}

LogFile::LogFile(LogFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)),
      name_(std::move(other.name_)), standardOutput_(other.standardOutput_), regular_(other.regular_),
      start_(other.start_), size_(other.size_), headerEnd_(other.headerEnd_), ended_(other.ended_),
      scansDropped_(other.scansDropped_), pending_(std::move(other.pending_)) {}

LogFile::~LogFile() {
    if (descriptor_ >= 0 && !standardOutput_)
        ::close(descriptor_);
}

LogFile LogFile::create(const QByteArray& path) {
    if (path == StandardOutput) {
        if (standard_streams::wasClosed(STDOUT_FILENO))
            throw LogError::failure(QStringLiteral("стандартный вывод закрыт: файлу некуда идти (-o -)"));
        return LogFile(STDOUT_FILENO, path, true);
    }
    const int descriptor = createExclusively(path);
    if (descriptor < 0)
        throw creationFailure(errno, path);
    return LogFile(descriptor, path, false);
}

LogFile LogFile::createFirstFree(const QByteArray& folder, const QByteArray& suffix) {
    const QByteArray prefix = folder.isEmpty() || folder == "." ? QByteArray() : folder + '/';
    return createFree(prefix + "Log", suffix, 0);
}

LogFile LogFile::createNumbered(const QByteArray& path) {
    // The suffix is the last name's from its last dot on, unless that is where the name begins.
    const qsizetype dot = path.lastIndexOf('.');
    const bool suffixed = dot > path.lastIndexOf('/') + 1;
    return createFree(suffixed ? path.left(dot) : path, suffixed ? path.mid(dot) : QByteArray(), 1);
}

LogFile LogFile::createFree(const QByteArray& stem, const QByteArray& suffix, int first) {
    for (int counter = first; counter < std::numeric_limits<int>::max(); ++counter) {
        const QByteArray path =
            stem + (counter == 0 ? QByteArray() : '_' + QByteArray::number(counter)) + suffix;
        const int descriptor = createExclusively(path);
        if (descriptor >= 0)
            return LogFile(descriptor, path, false);
        // Anything holding the name, a folder too, passes it on to the next number.
        if (errno != EEXIST && errno != EISDIR)
            throw creationFailure(errno, path);
    }
    throw LogError::failure(
        QStringLiteral("в папке нет свободного имени %1_N%2")
            .arg(shownName(stem.mid(stem.lastIndexOf('/') + 1)), QString::fromUtf8(suffix)));
}

void LogFile::write() {
    if (ended_ != End::Open) {
        drop(0);
        return;
    }
    // After a termination signal a pipe or a terminal gets what it takes without waiting: a
    // reader that has stopped reading must not hold the end up.
    const bool noWait = !regular_ && TerminationSignals::arrived();
    const int flags = noWait ? ::fcntl(descriptor_, F_GETFL) : -1;
    if (flags >= 0)
        ::fcntl(descriptor_, F_SETFL, flags | O_NONBLOCK);
    off_t end = start_ + size_;
    const int error = appendWholeLines(descriptor_, std::string_view(pending_.data(), pending_.size()), end,
                                       regular_, regular_ ? nullptr : &TerminationSignals::arrived);
    if (flags >= 0)
        ::fcntl(descriptor_, F_SETFL, flags);
    const auto delivered = static_cast<std::size_t>(end - start_ - size_);
    size_ = end - start_;
    if (error == EPIPE || error == EINTR || error == EAGAIN) {
        ended_ = error == EPIPE ? End::ReaderGone : End::Interrupted;
        drop(delivered);
        return;
    }
    pending_.clear();
    if (error != 0)
        fail(error);
}

void LogFile::drop(std::size_t from) {
    scansDropped_ += scanLinesIn(std::string_view(pending_.data(), pending_.size()).substr(from));
    pending_.clear();
}

void LogFile::finish() {
    write();
    const int descriptor = std::exchange(descriptor_, -1);
    // A pipe or a terminal has nothing of its own to bring to a disk.
    const int syncError =
        !regular_ || ::fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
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
    // A file that got none of its lines, or not its whole header, is no record of the run: it
    // goes, and the message says so.
    if (!standardOutput_ && (size_ == 0 || size_ < headerEnd_)) {
        const bool stub = size_ > 0;
        if (stub && descriptor_ >= 0 && ::ftruncate(descriptor_, 0) == 0)
            size_ = 0;
        removeIfEmpty();
        const QString why = error == ENOSPC || error == EDQUOT ? QStringLiteral("диск заполнен")
                            : error == EFBIG ? QStringLiteral("превышен предел размера файла")
                                             : errorText(error);
        throw LogError::failure(QStringLiteral("не удалось записать «%1»: %2; %3")
                                    .arg(name_, why,
                                         stub ? QStringLiteral("его заголовок не поместился, файл удалён")
                                              : QStringLiteral("в нём ничего не было, он удалён")));
    }
    if (error == ENOSPC || error == EDQUOT)
        throw LogError::failure(
            QStringLiteral("диск заполнен: запись в «%1» остановлена, записанное сохранено").arg(name_));
    if (error == EFBIG)
        throw LogError::failure(
            QStringLiteral("превышен предел размера файла (ulimit -f): запись в «%1» остановлена, записанное "
                           "сохранено")
                .arg(name_));
    throw LogError::failure(QStringLiteral("не удалось записать «%1»: %2").arg(name_, errorText(error)));
}

} // namespace kestrova::logger
