#pragma once

// The model of the PCI-1713 (tests/comedi/pci1713_model/pci1713_model.c) as scripts/vm/guest.sh
// attaches it, read through comedilib alone: what the tests of the model share.

#include <comedilib.h>
#include <string>
#include <vector>

namespace kestrova::testing::model {

// The device files: the driver as Debian 12 ships it, with its channel-list check mended, and a
// card without an interrupt.
enum Device { Shipped = 1, Mended = 2, NoInterrupt = 3 };

constexpr unsigned int Channels = 32;
constexpr lsampl_t MaxData = 0x0fff;
constexpr unsigned int FifoHalf = 2048;
constexpr unsigned int SquareChannel = 30;
constexpr unsigned int SawtoothChannel = 31;

// The code of constant channel c on the ±5 V range.
constexpr lsampl_t levelOf(unsigned int channel) {
    return 500 + 100 * channel;
}
// The waveforms' codes at t nanoseconds of a command's time line: the square wave of 10 ms,
// low half first, and the sawtooth of 1 s.
lsampl_t squareAt(unsigned long long nanoseconds);
lsampl_t sawtoothAt(unsigned long long nanoseconds);

// /dev/comediN, opened for a test and closed after it; a failure to open ends the test.
class OpenDevice {
public:
    explicit OpenDevice(int number);
    ~OpenDevice();
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    comedi_t* get() const { return device_; }

private:
    comedi_t* device_;
};

struct Entry {
    unsigned int channel;
    unsigned int range = 0;
    unsigned int aref = AREF_GROUND;
};

// A command of the kind the card runs, on the analog input: the scans follow each other, the
// conversions every convertNs; `scans` 0 runs until cancelled.
struct Command {
    Command(const std::vector<Entry>& entries, unsigned int convertNs, unsigned int scans = 0,
            unsigned int flags = 0);
    Command(const Command& other);
    Command& operator=(const Command&) = delete;

    std::vector<unsigned int> chanlist;
    comedi_cmd cmd{};
};

// The kernel's log from the moment this is made: root reads it from /dev/kmsg.
class KernelLog {
public:
    KernelLog();
    ~KernelLog();
    KernelLog(const KernelLog&) = delete;
    KernelLog& operator=(const KernelLog&) = delete;
    // The messages logged since, one a line.
    std::string since();

private:
    int file_;
};

// A table row's text as a test name: letters and digits, the rest "_".
std::string caseName(const char* text);

// The samples that a read of the running command returns until the command ends, at most
// `limit` of them; errno of a failing read goes to `error` (0 when the command ended).
std::vector<sampl_t> readToTheEnd(comedi_t* device, std::size_t limit, int& error);

} // namespace kestrova::testing::model
