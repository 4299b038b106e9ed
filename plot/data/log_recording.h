#pragma once

#include "chunked_array.h"
#include "log_format/log_description.h"
#include "revision.h"
#include "value_column.h"
#include "value_format.h"

#include <span>
#include <vector>

namespace kestrova::plot {

// The largest scan number: beyond it a double's time no longer tells one scan from the next.
constexpr qint64 LargestScanNumber = qint64(1) << 53;

// Whether a log of this rate can time every scan: a rate so low that the last scan's time
// overflows cannot.
bool timesEveryScan(double rate);

// The scans of a log file: one column of values per channel, and the scan numbers as runs
// between the gaps, so that no time is held: a scan's time is its number over the rate. A run
// costs 8 bytes, so a gap after every scan costs less than two values would.
class LogRecording {
public:
    void clear();
    // Starts the recording anew with the columns of this header.
    void start(log_format::LogDescription description);

    bool started() const { return started_; }
    const log_format::LogDescription& description() const { return description_; }
    int columnCount() const { return int(columns_.size()); }
    const ValueColumn& column(int c) const { return columns_[std::size_t(c)]; }
    const ValueFormat& format(int c) const { return formats_[std::size_t(c)]; }

    // One value per column, each written with this separator and number of decimals.
    void appendScan(std::span<const float> values, std::span<const ValueFormat> written);
    // Scans lost before the next one, as a gap line tells them; false when the scans' numbers
    // would pass what a time can tell apart, and nothing is taken.
    bool appendGap(qint64 lost);
    // `count` scans one after the other, as frames of one value per column; every value as
    // `written` says.
    void appendScans(const float* frames, qsizetype count, std::span<const ValueFormat> written);
    // A scan whose line cannot be read: lost, but its time stays taken.
    void skipScan() { ++nextScan_; }

    qsizetype size() const { return size_; }
    qint64 scanNumber(qsizetype i) const;
    double timeAt(qsizetype i) const { return double(scanNumber(i)) / description_.rate; }
    // The first scan at or after the time, or after it.
    qsizetype lowerBound(double seconds) const;
    qsizetype upperBound(double seconds) const;
    // Where the run of scans without a gap that holds scan i ends.
    qsizetype runEnd(qsizetype i) const;
    // The gap lines taken.
    qint64 gaps() const { return gaps_; }
    // Goes up whenever scans already held go away.
    int revision() const { return revision_; }

    qsizetype memoryBytes() const;

private:
    // Runs come in groups, each run held as its distance from the group's start.
    struct Group {
        qsizetype firstIndex;
        qint64 firstScan;
        qsizetype firstRun;
    };
    struct Run {
        quint32 index;
        quint32 scan;
    };
    struct RunStart {
        qsizetype index;
        qint64 scan;
    };
    static constexpr qsizetype RunsPerGroup = 64;

    // The group and the run that hold scan i.
    std::pair<std::size_t, qsizetype> runOf(qsizetype i) const;
    RunStart startOf(std::size_t group, qsizetype run) const;
    // The run after the group's last.
    qsizetype groupEnd(std::size_t group) const;
    // Where run r + 1 starts, or the end.
    qsizetype nextRunIndex(std::size_t group, qsizetype run) const;
    void startRun();
    // The first scan whose number is at least this.
    qsizetype firstFromScan(qint64 scan) const;

    log_format::LogDescription description_;
    bool started_ = false;
    std::vector<ValueColumn> columns_;
    std::vector<ValueFormat> formats_;
    std::vector<Group> groups_;
    ChunkedArray<Run, 12> runs_;
    RunStart lastRun_{0, 0};
    qsizetype size_ = 0;
    qint64 nextScan_ = 0;
    qint64 gaps_ = 0;
    int revision_ = newRevision();
};

} // namespace kestrova::plot
