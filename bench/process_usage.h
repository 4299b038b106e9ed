#pragma once

#include <chrono>

namespace kestrova::bench {

// Resident memory of this process in KiB, from /proc/self/status (VmRSS).
long residentKilobytes();

// Processor time (user + system) this process has used so far.
std::chrono::duration<double, std::milli> processorTime();

} // namespace kestrova::bench
