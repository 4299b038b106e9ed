#pragma once

// The comedi devices that the driver lists: /dev/comedi0 to /dev/comedi15, each that opens
// and has an analog input, numbered by its minor number.

#include <string>
#include <vector>

namespace adsapi_comedi {

constexpr int DeviceCount = 16;

struct ListedDevice {
    int number;
    std::string name; // board name and device file, e.g. "pci1713 /dev/comedi0"
};

struct DeviceScan {
    std::vector<ListedDevice> devices;
    // A device file that exists but would not open for lack of permission.
    bool accessRefused = false;
};

std::string deviceFile(int number);

DeviceScan scanDevices();

} // namespace adsapi_comedi
