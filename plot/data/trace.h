#pragma once

#include "value_stats.h"

#include <QtGlobal>

namespace kestrova::plot {

// The readings of one trace in time order, as the plot reads them: the readings of a result
// file, or one channel of a log.
class Trace {
public:
    virtual ~Trace() = default;

    virtual qsizetype size() const = 0;
    virtual double timeAt(qsizetype i) const = 0;
    virtual double valueAt(qsizetype i) const = 0;
    // The first reading at or after the time, and the first after it.
    virtual qsizetype lowerBound(double seconds) const = 0;
    virtual qsizetype upperBound(double seconds) const = 0;
    // The readings [begin, end) summed up.
    virtual ValueStats stats(qsizetype begin, qsizetype end) const = 0;
    // Where the run of readings without a gap that holds reading i ends; the line is not drawn
    // across a gap.
    virtual qsizetype runEnd(qsizetype i) const = 0;
    // Goes up whenever readings already held change or move; between two equal revisions of the
    // same source, readings were only added at the end.
    virtual int revision() const = 0;
    // The least time between two readings that the file can hold.
    virtual double timeStep() const = 0;
    // What the readings are kept in, to tell one trace's points from another's.
    virtual const void* source() const = 0;

    bool empty() const { return size() == 0; }
};

} // namespace kestrova::plot
