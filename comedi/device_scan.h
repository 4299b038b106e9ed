#pragma once

// The comedi devices that the driver lists: /dev/comedi0 to /dev/comedi15, each that opens
// and has an analog input, numbered by its minor number.

#include "adsapi_symbols.h"

#include <string>
#include <vector>

namespace adsapi_comedi {

constexpr int DeviceCount = 16;

struct ListedDevice {
    int number;
    std::string name; // board name and device file, e.g. "pci1713 /dev/comedi0"
};

// The devices listed, and what was found in place of the others, which tells a user with an
// empty list what to check.
struct DeviceScan {
    std::vector<ListedDevice> devices;
    bool boardMissing = false;  // a device file with no board attached
    bool accessRefused = false; // a device file that would not open for lack of permission
    bool analogInputMissing = false;
    int otherFailure = 0; // comedi's error number of any other failure to open, such as EMFILE
};

std::string deviceFile(int number);

DeviceScan scanDevices();

// Success for a scan that listed a device; otherwise the code of the likeliest reason.
kestrova::adsapi::Result listResult(const DeviceScan& scan);

} // namespace adsapi_comedi
