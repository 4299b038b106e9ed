#pragma once

#include <ostream>

namespace kestrova::testing {

// What the program holds right after the driver's "Error!!" box: the main window's lists,
// "Запуск...", the open device, the measurement and its file. A table that does not look at a
// field leaves it at its default in its rows and in what it takes.
struct ProgramSnapshot {
    int devices = 0;
    int modules = 0;
    int channels = 0;
    int ranges = 0;
    bool cmdRun = false;
    bool deviceIsOpen = false;
    int openDevices = 0; // opens minus closes that the driver accepted, whole trace
    bool mainVisible = true;
    int counter = -1; // -1: no measurement window
    int lines = -1;   // lines in the open measurement's file; -1: no measurement window
    int resultFiles = 0;

    bool operator==(const ProgramSnapshot&) const = default;
};

inline void PrintTo(const ProgramSnapshot& s, std::ostream* out) {
    *out << "{devices " << s.devices << ", modules " << s.modules << ", channels " << s.channels
         << ", ranges " << s.ranges << ", cmdRun " << s.cmdRun << ", DeviceIsOpen " << s.deviceIsOpen
         << ", open devices " << s.openDevices << ", main visible " << s.mainVisible << ", counter "
         << s.counter << ", lines " << s.lines << ", result files " << s.resultFiles << "}";
}

} // namespace kestrova::testing
