/*
 * Presents one column of a log recording through the Trace interface: times, bounds and run ends
 * come from the recording and are the same for all its columns, while values and statistics come
 * from the chosen column.
 */
#pragma once

#include "log_recording.h"
#include "trace.h"

namespace kestrova::plot {

// One value column of a log as a trace, its times worked out from the scan numbers.
class LogChannelTrace : public Trace {
public:
    // Holds a reference and copies nothing, so the recording must outlive the trace; the column
    // number is used unchecked and must be below columnCount().
    LogChannelTrace(const LogRecording& recording, int column) : recording_(recording), column_(column) {}

    qsizetype size() const override { return recording_.size(); }
    double timeAt(qsizetype i) const override { return recording_.timeAt(i); }
    double valueAt(qsizetype i) const override { return recording_.column(column_).at(i); }
    qsizetype lowerBound(double seconds) const override { return recording_.lowerBound(seconds); }
    qsizetype upperBound(double seconds) const override { return recording_.upperBound(seconds); }
    ValueStats stats(qsizetype begin, qsizetype end) const override {
        return recording_.column(column_).stats(begin, end);
    }
    qsizetype runEnd(qsizetype i) const override { return recording_.runEnd(i); }
    int revision() const override { return recording_.revision(); }
    double timeStep() const override { return 1 / recording_.description().rate; }
    // The column's address, not the recording's: two channels of one log share a revision and
    // differ only here.
    const void* source() const override { return &recording_.column(column_); }

private:
    const LogRecording& recording_;
    int column_;
};

} // namespace kestrova::plot
