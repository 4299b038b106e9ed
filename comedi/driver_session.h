#pragma once

// Answers the driver calls: checks the arguments, hands out handles from 1 upwards, as the
// stand-in does, and passes each call on to the comedi device it concerns.

#include "adsapi_operations.h"
#include "adsapi_stream.h"
#include "open_device.h"

#include <map>
#include <memory>

namespace adsapi_comedi {

class DriverSession {
public:
    // An answer to each operation of adsapi_operations.h but DRV_GetAddress.
    KESTROVA_ADSAPI_SESSION_ANSWERS(KESTROVA_ADSAPI_MEMBER)

private:
    OpenDevice* findOpen(abi::Handle handle);

    std::map<abi::Handle, std::unique_ptr<OpenDevice>> open_;
    abi::Handle nextHandle_ = 1;
};

} // namespace adsapi_comedi
