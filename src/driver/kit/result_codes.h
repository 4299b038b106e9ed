#pragma once

// The result codes of both driver libraries, one set: a code means the same whichever library
// gives it, and each library gives those of its own checks only. The program shows every code
// but 0 through DRV_GetErrorMessage, so a code's text is what the user reads.

#include <cstdint>

namespace adsapi_kit {

// Every code, by name and number.
#define ADSAPI_KIT_RESULT_CODES(X)                                                                           \
    X(Success, 0)                                                                                            \
    /* Arguments refused. */                                                                                 \
    X(InvalidDeviceNumber, 101)                                                                              \
    X(InvalidHandle, 102)                                                                                    \
    X(InvalidChannel, 103) /* the stand-in's; the comedi library leaves it to comedilib */                   \
    X(InvalidGainCode, 104)                                                                                  \
    X(NullAddress, 105)                                                                                      \
    X(InvalidEntryCount, 106)                                                                                \
    /* The comedi device and how it is reached. */                                                           \
    X(NoModules, 107)                                                                                        \
    X(NoAnalogInput, 108)                                                                                    \
    X(NoAccess, 109)                                                                                         \
    X(UnknownReference, 110)                                                                                 \
    X(UnsupportedReference, 111)                                                                             \
    X(NoDeviceFile, 112)                                                                                     \
    X(NoBoardAttached, 113)                                                                                  \
    /* Acquisitions. */                                                                                      \
    X(InvalidScanRate, 120)                                                                                  \
    X(InvalidChannelCount, 121)                                                                              \
    X(AcquisitionRunning, 122)                                                                               \
    X(NoAcquisition, 123)                                                                                    \
    X(InvalidStreamArgument, 124)                                                                            \
    X(UnsupportedChannelList, 125)                                                                           \
    X(NoTimedStreaming, 126)                                                                                 \
    X(NoCommands, 127)                                                                                       \
    X(OddDifferentialChannel, 128)                                                                           \
    X(SoftwarePacedTooFast, 129)                                                                             \
    X(CardBusy, 130) /* the comedi library's: another program's recording holds the card */                  \
    /* The stand-in's configuration file. */                                                                 \
    X(ConfigurationError, 190)

#define ADSAPI_KIT_ENUMERATOR(name, value) name = (value),
enum ResultCode : std::int32_t {
    ADSAPI_KIT_RESULT_CODES(ADSAPI_KIT_ENUMERATOR)
    // The base of comedilib's failures: error number N is ComediError + N, whose text is
    // comedi's own. ComediError itself is no code.
    ComediError = 10000,
};
#undef ADSAPI_KIT_ENUMERATOR

#define ADSAPI_KIT_CODE(name, value) name,
inline constexpr ResultCode EveryResultCode[] = {ADSAPI_KIT_RESULT_CODES(ADSAPI_KIT_CODE)};
#undef ADSAPI_KIT_CODE

} // namespace adsapi_kit
