#pragma once

#include "reading_series.h"
#include "trace.h"

namespace kestrova::plot {

// The readings of a result file as a trace without gaps.
class SeriesTrace : public Trace {
public:
    explicit SeriesTrace(const ReadingSeries& series) : series_(series) {}

    qsizetype size() const override { return series_.size(); }
    double timeAt(qsizetype i) const override { return series_.timeAt(i); }
    double valueAt(qsizetype i) const override { return series_.valueAt(i); }
    qsizetype lowerBound(double seconds) const override { return series_.lowerBound(seconds); }
    qsizetype upperBound(double seconds) const override { return series_.upperBound(seconds); }
    ValueStats stats(qsizetype begin, qsizetype end) const override { return series_.stats(begin, end); }
    qsizetype runEnd(qsizetype) const override { return series_.size(); }
    int revision() const override { return series_.revision(); }
    // A result file writes its times in milliseconds.
    double timeStep() const override { return 1e-3; }
    const void* source() const override { return &series_; }

private:
    const ReadingSeries& series_;
};

} // namespace kestrova::plot
