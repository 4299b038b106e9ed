#pragma once

#include "file_follower.h"
#include "plot_picture.h"

#include <QLocale>
#include <QObject>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kestrova::plot {

// The files on show: the followed one first, then those added beside it, each followed as it
// grows. Each file gives its traces: a result file one, a log one for each of its columns.
class ShownFiles : public QObject {
    Q_OBJECT

public:
    // Which trace: its file's place and its column (0 for a result file).
    using TraceKey = std::pair<int, int>;

    explicit ShownFiles(FileFollower& first, QObject* parent = nullptr);

    // Follows another file beside those on show.
    void add(const QByteArray& path);
    // Back to the first file alone.
    void removeAdded();
    int count() const { return 1 + int(added_.size()); }
    const FileFollower& file(int i) const { return i == 0 ? first_ : *added_[std::size_t(i - 1)]; }
    // Each file read to its end, as a finished file: for pictures without a window.
    void readWhole();

    // By default each file starts at its own time 0; aligned, logs keep the distance of their
    // start times.
    void setAlignedByStart(bool on) { aligned_ = on; }
    void setVisible(TraceKey key, bool visible);
    bool visible(TraceKey key) const { return !hidden_.contains(key); }

    // The traces of every file in order, in their colours, named for the legend.
    std::vector<PlotTrace> traces() const;
    std::vector<TraceKey> traceKeys() const;
    // The title's start: the file and what it holds, or the files' names; numbers in the
    // locale's form, never grouped.
    QString heading(const QLocale& locale) const;
    // The first and last time of all traces, nullopt while there are no readings.
    std::optional<TimeRange> extent() const;
    // The same of traces already made, so a picture need not make them twice.
    static std::optional<TimeRange> extentOf(const std::vector<PlotTrace>& traces);

signals:
    // New readings, another file, or a change in what can be read, in any of the files.
    void changed();

private:
    double offsetOf(int file) const;
    // Each file's name for the legend and the title, told apart where names are the same.
    std::vector<QString> fileLabels() const;

    FileFollower& first_;
    std::vector<std::unique_ptr<FileFollower>> added_;
    std::set<TraceKey> hidden_;
    bool aligned_ = false;
};

} // namespace kestrova::plot
