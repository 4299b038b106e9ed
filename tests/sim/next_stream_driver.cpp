// A driver library that streams in a later interface version than the program's, to show
// that the program refuses it rather than misreading its records.

#include "adsapi_stream.h"

#include <type_traits>

using namespace kestrova::adsapi;

#define NEXT_EXPORT extern "C" __attribute__((visibility("default")))

NEXT_EXPORT Result KST_StreamGetVersion(std::int32_t* version) {
    *version = StreamInterfaceVersion + 1;
    return 0;
}
NEXT_EXPORT Result KST_StreamStart(Handle, const StreamRequest*, double*) {
    return 0;
}
NEXT_EXPORT Result KST_StreamRead(Handle, float*, std::int32_t, std::int32_t, StreamReadResult*) {
    return 0;
}
NEXT_EXPORT Result KST_StreamStop(Handle) {
    return 0;
}

static_assert(std::is_same_v<decltype(KST_StreamGetVersion), StreamGetVersionFn>);
static_assert(std::is_same_v<decltype(KST_StreamStart), StreamStartFn>);
static_assert(std::is_same_v<decltype(KST_StreamRead), StreamReadFn>);
static_assert(std::is_same_v<decltype(KST_StreamStop), StreamStopFn>);
