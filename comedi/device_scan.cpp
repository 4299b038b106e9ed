#include "device_scan.h"

#include <cerrno>
#include <comedilib.h>

namespace adsapi_comedi {

std::string deviceFile(int number) {
    return "/dev/comedi" + std::to_string(number);
}

DeviceScan scanDevices() {
    DeviceScan scan;
    for (int number = 0; number < DeviceCount; ++number) {
        const std::string file = deviceFile(number);
        comedi_t* device = comedi_open(file.c_str());
        if (!device) {
            scan.accessRefused = scan.accessRefused || comedi_errno() == EACCES;
            continue;
        }
        if (comedi_find_subdevice_by_type(device, COMEDI_SUBD_AI, 0) >= 0)
            scan.devices.push_back({number, std::string(comedi_get_board_name(device)) + ' ' + file});
        comedi_close(device);
    }
    return scan;
}

} // namespace adsapi_comedi
