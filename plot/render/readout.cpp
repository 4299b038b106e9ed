/*
 * Looks up the reading nearest a time by a search in the trace's ordered times, and uses it to
 * measure the stretch between two cursors.
 */
#include "readout.h"

#include <cmath>
#include <utility>

namespace kestrova::plot {

qsizetype nearestReading(const Trace& trace, double seconds) {
    const qsizetype size = trace.size();
    if (size == 0)
        return -1;
    const qsizetype after = trace.lowerBound(seconds);
    if (after == 0)
        return 0;
    if (after == size)
        return size - 1;
    return seconds - trace.timeAt(after - 1) <= trace.timeAt(after) - seconds ? after - 1 : after;
}

CursorSpan cursorSpan(const Trace& trace, double from, double to) {
    if (from > to)
        std::swap(from, to);
    CursorSpan span;
    span.between = trace.stats(trace.lowerBound(from), trace.upperBound(to));
    const qsizetype first = nearestReading(trace, from);
    const qsizetype last = nearestReading(trace, to);
    // One test covers both, as an empty trace gives -1 for each. Cursors at 1.4 and 1.6 among
    // readings at 1 and 2 give a delta although between is empty.
    if (first >= 0) {
        span.delta = trace.valueAt(last) - trace.valueAt(first);
        span.hasDelta = true;
    }
    return span;
}

} // namespace kestrova::plot
