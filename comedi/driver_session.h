#pragma once

// Answers the driver calls: checks the arguments, hands out handles from 1 upwards, as the
// stand-in does, and passes each call on to the comedi device it concerns.

#include "adsapi_operations.h"
#include "adsapi_stream.h"
#include "handle_table.h"
#include "open_device.h"

namespace adsapi_comedi {

class DriverSession {
public:
    // An answer to each operation of adsapi_operations.h but DRV_GetAddress.
    KESTROVA_ADSAPI_SESSION_ANSWERS(KESTROVA_ADSAPI_MEMBER)

private:
    OpenDevice* findOpen(abi::Handle handle) { return open_.find(handle); }

    adsapi_kit::HandleTable<OpenDevice> open_;
};

} // namespace adsapi_comedi
