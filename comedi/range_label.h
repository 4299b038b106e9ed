#pragma once

// The text that a board's voltage-range list shows for one comedi range, in the driver's
// Windows-1251 bytes and at most the 16 bytes of a gain entry's label.

#include <comedilib.h>
#include <string>

namespace adsapi_comedi {

// "±10 V" (± is byte 0xB1), "0-5 V", "4-20 mA", "-2.5..7.5 V", "0-1 ext"; see README.md.
std::string rangeLabel(const comedi_range& range);

} // namespace adsapi_comedi
