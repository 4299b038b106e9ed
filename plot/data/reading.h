#pragma once

namespace kestrova::plot {

// One line of a result file: the reading's time in seconds and its value in volts.
struct Reading {
    double seconds = 0;
    double value = 0;
};

} // namespace kestrova::plot
