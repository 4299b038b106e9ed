#pragma once

#include "log_header.h"
#include "value_column.h"
#include "value_format.h"

#include <span>
#include <vector>

namespace kestrova::plot {

// The scans of a log file: one column of values per channel, and the scan numbers as runs
// between the gaps, so that no time is held: a scan's time is its number over the rate.
class LogRecording {
public:
    void clear();
    // Starts the recording anew with this header's columns.
    void start(LogHeader header);

    bool started() const { return started_; }
    const LogHeader& header() const { return header_; }
    int columnCount() const { return int(columns_.size()); }
    const ValueColumn& column(int c) const { return columns_[std::size_t(c)]; }
    const ValueFormat& format(int c) const { return formats_[std::size_t(c)]; }

    // One value per column, each written with this separator and number of decimals.
    void appendScan(std::span<const float> values, std::span<const ValueFormat> written);
    // Scans lost before the next one.
    void appendGap(qint64 lost);

    qsizetype size() const { return size_; }
    qint64 scanNumber(qsizetype i) const;
    double timeAt(qsizetype i) const { return double(scanNumber(i)) / header_.rate; }
    // The first scan at or after the time, or after it.
    qsizetype lowerBound(double seconds) const;
    qsizetype upperBound(double seconds) const;
    // Where the run of scans without a gap that holds scan i ends.
    qsizetype runEnd(qsizetype i) const;
    qsizetype gaps() const { return qsizetype(runs_.size()) - (runs_.empty() ? 0 : 1); }
    // Goes up whenever scans already held go away.
    int revision() const { return revision_; }

    qsizetype memoryBytes() const;

private:
    struct Run {
        qsizetype firstIndex;
        qint64 firstScan;
    };
    std::size_t runOf(qsizetype i) const;
    // The first scan whose number is at least this.
    qsizetype firstFromScan(qint64 scan) const;

    LogHeader header_;
    bool started_ = false;
    std::vector<ValueColumn> columns_;
    std::vector<ValueFormat> formats_;
    std::vector<Run> runs_;
    qsizetype size_ = 0;
    qint64 nextScan_ = 0;
    int revision_ = 0;
};

} // namespace kestrova::plot
