/*
 * The click handler has an empty body, so calling it changes nothing.
 */
#include "measurement_start.h"

namespace kestrova {

void MeasurementStart::cmdRun_Click() {}

} // namespace kestrova
