#pragma once

#include <sys/resource.h>

namespace kestrova::testing {

// The most memory the test process has held in RAM so far, in kilobytes; -1 when it cannot be
// told.
inline long peakResidentKilobytes() {
    struct rusage usage {};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : -1;
}

} // namespace kestrova::testing
