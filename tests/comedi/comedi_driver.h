#pragma once

#include "support/driver_library.h"
#include "test_board.h"

namespace kestrova::testing {

// The comedi driver library, from its folder in the build; each test leaves the analog
// reference as it found it.
class ComediDriver : public DriverLibrary {
protected:
    ComediDriver() : DriverLibrary(QStringLiteral(COMEDI_DRIVER_DIR)) {}
    ~ComediDriver() override { qunsetenv("ADSAPI_COMEDI_AREF"); }
};

} // namespace kestrova::testing
