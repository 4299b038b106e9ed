#pragma once

#include "support/driver_library.h"

namespace kestrova::testing {

// The stand-in driver, from the folder the build puts it in next to the tests.
class StandIn : public DriverLibrary {
protected:
    StandIn() : DriverLibrary(QStringLiteral(KESTROVA_DRIVER_DIR)) {}
};

} // namespace kestrova::testing
