#pragma once

// The library's result codes. Its own checks have a code each; a failure that comedilib
// reports becomes ComediError plus comedi's error number, so the text is comedi's own.

#include <cstdint>
#include <string>

namespace adsapi_comedi {

enum ErrorCode : std::int32_t {
    Success = 0,
    InvalidDeviceNumber = 101,
    InvalidHandle = 102,
    InvalidGainCode = 104,
    NullAddress = 105,
    InvalidEntryCount = 106,
    NoModules = 107,
    NoAnalogInput = 108,
    NoAccess = 109,
    UnknownReference = 110,
    UnsupportedReference = 111,
    NoDeviceFile = 112,
    NoBoardAttached = 113,
    InvalidScanRate = 120,
    InvalidChannelCount = 121,
    AcquisitionRunning = 122,
    NoAcquisition = 123,
    InvalidStreamArgument = 124,
    UnsupportedChannelList = 125,
    NoTimedStreaming = 126,
    NoCommands = 127,
    OddDifferentialChannel = 128,
    SoftwarePacedTooFast = 129,
    CardBusy = 130,
    ComediError = 10000,
};

// The code for the failure that comedilib reported last.
std::int32_t lastComediFailure();

// The text of a code: English ASCII whatever the user's locale, as the program reads it as
// Windows-1251; "Unknown error code N" for a code the library never gives.
std::string messageOf(std::int32_t code);

} // namespace adsapi_comedi
