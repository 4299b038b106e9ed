#pragma once

#include "reading_series.h"
#include "result_file_reader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

namespace kestrova::plot {

// Keeps a series up to date with a result file that may still be growing: either one given
// file, or the newest result file of a folder, moving on to each newer one that appears.
class ResultFollower : public QObject {
    Q_OBJECT

public:
    // Often enough that a new line shows within 200 ms, painting included; each look that finds
    // a new line costs a repaint, so no more often than that.
    static constexpr int PollMilliseconds = 150;
    // Read at most this much at one go, so that a huge file keeps the window responsive.
    static constexpr qint64 BytesPerStep = 8 << 20;
    // How often the window hears of a large file while it is read.
    static constexpr int CatchUpMilliseconds = 250;

    explicit ResultFollower(QObject* parent = nullptr);

    void followFile(const QByteArray& path);
    void followNewestIn(const QByteArray& directory);
    bool followsNewest() const { return followNewest_; }
    // The folder searched for newer files: the given one, or the followed file's folder.
    const QByteArray& directory() const { return directory_; }

    const ReadingSeries& series() const { return series_; }
    // The scans of the file when it is a log.
    const LogRecording& log() const { return log_; }
    // The file being read, null while there is none.
    const ResultFileReader* reader() const { return reader_.get(); }
    // Goes up each time another file is taken up.
    int switches() const { return switches_; }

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

    QTimer timer_;
    ReadingSeries series_;
    LogRecording log_;
    std::unique_ptr<ResultFileReader> reader_;
    QByteArray directory_;
    bool followNewest_ = false;
    struct timespec directoryTime_ {};
    int pollsSinceScan_ = 0;
    int switches_ = 0;
    QElapsedTimer announced_;
    bool unannounced_ = false;
};

} // namespace kestrova::plot
