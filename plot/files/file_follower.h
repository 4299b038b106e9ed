#pragma once

#include "file_reader.h"
#include "file_watch.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

namespace kestrova::plot {

// Keeps the readings of a file that may still be growing up to date: either one given file, or
// the newest result file of a folder, moving on to each newer one that appears. One watch looks
// at the file; one reader, chosen by the file's first bytes, reads it, and a new one reads
// whatever the watch finds in its place.
class FileFollower : public QObject {
    Q_OBJECT

public:
    // Often enough that a new line shows within 200 ms, painting included; each look that finds
    // a new line costs a repaint, so no more often than that.
    static constexpr int PollMilliseconds = 150;
    // Read at most this much at one go, so that a huge file keeps the window responsive.
    static constexpr qint64 BytesPerStep = 8 << 20;
    // How often the window hears of a large file while it is read.
    static constexpr int CatchUpMilliseconds = 250;

    explicit FileFollower(QObject* parent = nullptr);
    ~FileFollower() override;

    void followFile(const QByteArray& path);
    // The file to read, without a look at it yet and without following it: read() and
    // readWhole() read it.
    void open(const QByteArray& path);
    void followNewestIn(const QByteArray& directory);
    bool followsNewest() const { return followNewest_; }
    // The folder searched for newer files: the given one, or the followed file's folder.
    const QByteArray& directory() const { return directory_; }

    bool hasFile() const { return watch_ != nullptr; }
    // The file followed, empty while there is none.
    QByteArray path() const { return watch_ ? watch_->path() : QByteArray(); }
    // Why the file cannot be read: its own problem, else its reader's.
    FileProblem problem() const;
    const SkippedLines& skipped() const;
    qint64 unfinishedLine() const { return reader_ ? reader_->unfinishedLine() : 0; }
    // Whether everything the file held at the last look has been read.
    bool caughtUp() const { return caughtUp_; }
    // Goes up each time reading starts again from a file's start: this one read anew, or
    // another one taken up.
    int generation() const { return generation_; }

    // The file's readings, a trace for each column; none before the file tells its form.
    std::vector<FileTrace> traces() const;
    // What the file holds, for the title; empty before the file tells it.
    QString contents(const QLocale& locale) const { return reader_ ? reader_->contents(locale) : QString(); }
    // The time of the first reading, where the file says it.
    QDateTime start() const { return reader_ ? reader_->start() : QDateTime(); }
    // The reader of the file's form, null while the file cannot tell it.
    const FileReader* reader() const { return reader_.get(); }

    // One look at the file, taking at most maxBytes of what is new; true when what is shown
    // changed: the readings, the lines skipped, the problem, or the file read anew.
    bool read(qint64 maxBytes);
    // The file read to its end at once, as a finished file: an unfinished last line of a result
    // file counts. For pictures without a window.
    void readWhole();

    // One look at the folder and the file; the timer calls it.
    void poll();

signals:
    // New readings, another file, or a change in what can be read.
    void changed();

private:
    void switchTo(const QByteArray& path);
    bool lookForNewerFile();
    bool take(qint64 maxBytes);
    void announce(bool anyChange);

    QTimer timer_;
    std::unique_ptr<FileWatch> watch_;
    std::unique_ptr<FileReader> reader_;
    int generation_ = 0;
    bool caughtUp_ = false;
    bool whole_ = false; // complete as it is: a form that cannot be told yet is a result file's
    QByteArray directory_;
    bool followNewest_ = false;
    struct timespec directoryTime_ {};
    int pollsSinceScan_ = 0;
    QElapsedTimer announced_;
    bool unannounced_ = false;
};

} // namespace kestrova::plot
