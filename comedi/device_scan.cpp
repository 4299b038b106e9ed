/*
 * Tries the possible device files one by one, lists those that open and have an analog input, and
 * notes why others dropped out. listResult then reduces those notes to one code, which matters
 * only when the list is empty. Each device opened is closed again before the next is tried.
 */
#include "device_scan.h"

#include "error_codes.h"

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
            const int error = comedi_errno();
            // A missing file (ENOENT) is the normal case for most numbers and leaves no note. Of
            // the unexpected errors only the first is kept.
            if (error == ENODEV)
                scan.boardMissing = true;
            else if (error == EACCES)
                scan.accessRefused = true;
            else if (error != ENOENT && scan.otherFailure == 0)
                scan.otherFailure = error;
            continue;
        }
        if (comedi_find_subdevice_by_type(device, COMEDI_SUBD_AI, 0) >= 0)
            scan.devices.push_back({number, std::string(comedi_get_board_name(device)) + ' ' + file});
        else
            scan.analogInputMissing = true;
        comedi_close(device);
    }
    return scan;
}

// A failure that stopped the scan itself (no file handle left) hides every device, so it
// comes before the reasons that concern single devices.
kestrova::adsapi::Result listResult(const DeviceScan& scan) {
    if (!scan.devices.empty())
        return Success;
    if (scan.otherFailure != 0)
        return ComediError + scan.otherFailure;
    if (scan.accessRefused)
        return NoAccess;
    if (scan.analogInputMissing)
        return NoAnalogInput;
    if (scan.boardMissing)
        return NoBoardAttached;
    return NoDeviceFile;
}

} // namespace adsapi_comedi
