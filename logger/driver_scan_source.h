#pragma once

#include "scan_source.h"

#include <cstdint>
#include <memory>

namespace kestrova {
class AdsApi;
}

namespace kestrova::logger {

// The driver library's streaming operations on board `boardNumber`, opened here and closed
// when the source goes. A library that cannot stream is refused before the board is opened:
// the Failure names it.
std::unique_ptr<ScanSource> openScanSource(AdsApi& driver, std::int32_t boardNumber);

} // namespace kestrova::logger
