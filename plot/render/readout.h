#pragma once

#include "trace.h"
#include "value_stats.h"

#include <QtGlobal>

namespace kestrova::plot {

// The reading nearest the time: before the first reading the first, after the last the last,
// between two the nearer one, the earlier when both are as near. -1 when there is none.
qsizetype nearestReading(const Trace& trace, double seconds);

// What lies between two cursors: the readings at or between their times summed up, and the
// difference of the readings nearest each, the later cursor's minus the earlier one's.
struct CursorSpan {
    ValueStats between;
    double delta = 0;
    bool hasDelta = false;
};

CursorSpan cursorSpan(const Trace& trace, double from, double to);

} // namespace kestrova::plot
