#pragma once

#include "reading.h"

#include <vector>

namespace kestrova::plot {

// Sorts readings by time, keeping the file's order among equal times: a radix sort, whose cost
// grows with the number of readings alone, where comparison sorts took longer than reading the
// file for one in random order.
void sortByTime(std::vector<Reading>& readings);

} // namespace kestrova::plot
