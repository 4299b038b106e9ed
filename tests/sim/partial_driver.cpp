// A driver library that lacks most operations, to show how the program meets one.

#include "adsapi_symbols.h"

#include <type_traits>

using namespace kestrova::adsapi;

extern "C" __attribute__((visibility("default"))) Result DRV_DeviceGetNumOfList(std::int16_t* deviceCount) {
    *deviceCount = 1;
    return 0;
}

static_assert(std::is_same_v<decltype(DRV_DeviceGetNumOfList), DeviceGetNumOfListFn>);
