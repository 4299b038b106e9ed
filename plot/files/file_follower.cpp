#include "file_follower.h"

#include "newest_result_file.h"
#include "platform/file_names.h"
#include "reader_choice.h"

#include <sys/stat.h>

namespace kestrova::plot {
namespace {

// A folder's time changes when a file is added, but two additions within one tick of the
// file system's clock leave it alone, so the folder is also searched now and then regardless.
constexpr int PollsBetweenFullScans = 10;

} // namespace

FileFollower::FileFollower(QObject* parent) : QObject(parent) {
    timer_.setInterval(PollMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &FileFollower::poll);
}

FileFollower::~FileFollower() = default;

void FileFollower::followFile(const QByteArray& path) {
    open(path);
    poll();
    timer_.start();
}

void FileFollower::open(const QByteArray& path) {
    timer_.stop();
    followNewest_ = false;
    directory_ = file_names::folderOf(path);
    switchTo(path);
}

void FileFollower::followNewestIn(const QByteArray& directory) {
    followNewest_ = true;
    directory_ = directory;
    directoryTime_ = {};
    pollsSinceScan_ = PollsBetweenFullScans;
    if (!lookForNewerFile())
        emit changed();
    poll();
    timer_.start();
}

FileProblem FileFollower::problem() const {
    if (watch_ && watch_->problem() != FileProblem::None)
        return watch_->problem();
    return reader_ ? reader_->problem() : FileProblem::None;
}

const SkippedLines& FileFollower::skipped() const {
    static const SkippedLines none;
    return reader_ ? reader_->skipped() : none;
}

std::vector<FileTrace> FileFollower::traces() const {
    return reader_ ? reader_->traces() : std::vector<FileTrace>();
}

bool FileFollower::read(qint64 maxBytes) {
    if (!watch_)
        return false;
    const FileProblem problemBefore = problem();
    const int generationBefore = generation_;
    caughtUp_ = true;
    bool took = false;
    switch (watch_->look()) {
    case FileWatch::Look::Gone:
        // A file that went away keeps its readings on show; it is read anew if it comes back.
        break;
    case FileWatch::Look::Another:
        reader_.reset();
        ++generation_;
        [[fallthrough]];
    case FileWatch::Look::Same:
        took = take(maxBytes);
        break;
    }
    return took || problem() != problemBefore || generation_ != generationBefore;
}

bool FileFollower::take(qint64 maxBytes) {
    if (!reader_)
        reader_ = readerForFile(watch_->head(FormBytes), whole_);
    if (!reader_)
        return false;
    const bool took = reader_->take(*watch_, maxBytes);
    caughtUp_ = reader_->caughtUp();
    return took;
}

void FileFollower::poll() {
    bool anyChange = followNewest_ && lookForNewerFile();
    if (watch_) {
        anyChange = read(BytesPerStep) || anyChange;
        // The rest of a large file follows as soon as the window has handled its events.
        timer_.start(caughtUp_ ? PollMilliseconds : 0);
    }
    announce(anyChange);
}

// While a large file is read step by step, the window hears of it now and then rather than
// after every step: a repaint of all that was read costs as much as reading a step.
void FileFollower::announce(bool anyChange) {
    unannounced_ = unannounced_ || anyChange;
    const bool catchingUp = watch_ && !caughtUp_ && problem() == FileProblem::None;
    if (!unannounced_ || (catchingUp && announced_.isValid() && announced_.elapsed() < CatchUpMilliseconds))
        return;
    unannounced_ = false;
    announced_.start();
    emit changed();
}

void FileFollower::readWhole() {
    timer_.stop();
    if (!watch_)
        return;
    whole_ = true;
    do
        read(BytesPerStep);
    while (!caughtUp_ && problem() == FileProblem::None);
    if (reader_)
        reader_->finish();
}

void FileFollower::switchTo(const QByteArray& path) {
    reader_.reset();
    watch_.reset();
    ++generation_;
    if (!path.isEmpty())
        watch_ = std::make_unique<FileWatch>(path);
}

// True when it switched to another file.
bool FileFollower::lookForNewerFile() {
    struct stat info {};
    const bool folderSeen = ::stat(directory_.constData(), &info) == 0;
    const bool folderChanged = !folderSeen || info.st_mtim.tv_sec != directoryTime_.tv_sec ||
                               info.st_mtim.tv_nsec != directoryTime_.tv_nsec;
    if (!folderChanged && ++pollsSinceScan_ < PollsBetweenFullScans)
        return false;
    pollsSinceScan_ = 0;
    directoryTime_ = folderSeen ? info.st_mtim : timespec{};
    const QByteArray newest = newestResultFile(directory_);
    if (newest.isEmpty() || (watch_ && watch_->path() == newest))
        return false;
    switchTo(newest);
    return true;
}

} // namespace kestrova::plot
