#include "result_follower.h"

#include "newest_result_file.h"

#include <sys/stat.h>

namespace kestrova::plot {
namespace {

// A folder's time changes when a file is added, but two additions within one tick of the
// file system's clock leave it alone, so the folder is also searched now and then regardless.
constexpr int PollsBetweenFullScans = 10;

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

ResultFollower::ResultFollower(QObject* parent) : QObject(parent) {
    timer_.setInterval(PollMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &ResultFollower::poll);
}

void ResultFollower::followFile(const QByteArray& path) {
    followNewest_ = false;
    directory_ = folderOf(path);
    switchTo(path);
    poll();
    timer_.start();
}

void ResultFollower::followNewestIn(const QByteArray& directory) {
    followNewest_ = true;
    directory_ = directory;
    directoryTime_ = {};
    pollsSinceScan_ = PollsBetweenFullScans;
    if (!lookForNewerFile())
        emit changed();
    poll();
    timer_.start();
}

void ResultFollower::poll() {
    bool anyChange = followNewest_ && lookForNewerFile();
    if (reader_) {
        anyChange = reader_->readMore(BytesPerStep) || anyChange;
        // The rest of a large file follows as soon as the window has handled its events.
        timer_.start(reader_->caughtUp() ? PollMilliseconds : 0);
    }
    // While a large file is read step by step, the window hears of it now and then rather than
    // after every step: a repaint of all that was read costs as much as reading a step.
    unannounced_ = unannounced_ || anyChange;
    const bool catchingUp = reader_ && !reader_->caughtUp() && reader_->problem() == FileProblem::None;
    if (unannounced_ &&
        (!catchingUp || !announced_.isValid() || announced_.elapsed() >= CatchUpMilliseconds)) {
        unannounced_ = false;
        announced_.start();
        emit changed();
    }
}

void ResultFollower::readWhole() {
    timer_.stop();
    if (!reader_)
        return;
    do {
        reader_->readMore(BytesPerStep);
    } while (!reader_->caughtUp() && reader_->problem() == FileProblem::None);
    reader_->finish();
}

void ResultFollower::switchTo(const QByteArray& path) {
    reader_.reset();
    series_.clear();
    log_.clear();
    ++switches_;
    if (!path.isEmpty())
        reader_ = std::make_unique<ResultFileReader>(path, series_, &log_);
}

// True when it switched to another file.
bool ResultFollower::lookForNewerFile() {
    struct stat info {};
    const bool folderSeen = ::stat(directory_.constData(), &info) == 0;
    const bool folderChanged = !folderSeen || info.st_mtim.tv_sec != directoryTime_.tv_sec ||
                               info.st_mtim.tv_nsec != directoryTime_.tv_nsec;
    if (!folderChanged && ++pollsSinceScan_ < PollsBetweenFullScans)
        return false;
    pollsSinceScan_ = 0;
    directoryTime_ = folderSeen ? info.st_mtim : timespec{};
    const QByteArray newest = newestResultFile(directory_);
    if (newest.isEmpty() || (reader_ && reader_->path() == newest))
        return false;
    switchTo(newest);
    return true;
}

} // namespace kestrova::plot
