#pragma once

// comedi_test attached to /dev/comedi0, as scripts/vm/guest.sh leaves it in the virtual machine.
// Its analog inputs read, by instruction, the value last written to the analog output of the
// same number, so a test sets the voltage that the driver must read back.

#include <QString>
#include <comedilib.h>
#include <string>

namespace kestrova::testing {

class TestBoard {
public:
    static constexpr int Channels = 8;

    // The code that output `channel` gets for `volts` on its ±10 V range, and what input
    // `channel` then reads on its range `range` (0: ±10 V, 1: ±5 V), as comedilib converts it.
    static lsampl_t codeFor(double volts);
    static double readBack(double volts, unsigned int range = 0);

    // Sets an analog output of /dev/comedi0; a failure ends the test program.
    static void setOutput(unsigned int channel, double volts);

    // comedi_config: attaches comedi_test to, or detaches the driver from, /dev/comediN.
    static void attach(int number);
    static void detach(int number);
    // comedi_config's attempt to detach /dev/comediN while it may be in use: whether it went
    // through (undone at once, comedi_test attached again) and what comedi_config said.
    struct DetachAttempt {
        bool detached = false;
        std::string said;
    };
    static DetachAttempt tryDetach(int number);
    static QString file(int number) { return QStringLiteral("/dev/comedi%1").arg(number); }
};

// Detaches /dev/comediN for the scope and attaches it again after, so later tests find the
// device as the virtual machine set it up (its outputs back at mid-scale).
class DetachedForTheScope {
public:
    explicit DetachedForTheScope(int number) : number_(number) { TestBoard::detach(number_); }
    ~DetachedForTheScope() { TestBoard::attach(number_); }
    DetachedForTheScope(const DetachedForTheScope&) = delete;
    DetachedForTheScope& operator=(const DetachedForTheScope&) = delete;

private:
    int number_;
};

// Attaches comedi_test to a device without a driver for the scope, and detaches it after.
class AttachedForTheScope {
public:
    explicit AttachedForTheScope(int number) : number_(number) { TestBoard::attach(number_); }
    ~AttachedForTheScope() { TestBoard::detach(number_); }
    AttachedForTheScope(const AttachedForTheScope&) = delete;
    AttachedForTheScope& operator=(const AttachedForTheScope&) = delete;

private:
    int number_;
};

} // namespace kestrova::testing
