/*
 * Attaches and detaches the board's driver by running comedi_config, and writes voltages to its
 * outputs through comedilib. Written codes and expected readings share one conversion, so they
 * agree. Failures end the program through qFatal, except a refused detach in tryDetach, which the
 * caller gets as a result.
 */
#include "test_board.h"

#include <QProcess>
#include <QtGlobal>

namespace kestrova::testing {
namespace {

constexpr const char* Board = "/dev/comedi0";
constexpr lsampl_t MaxData = 65535;

comedi_range rangeOf(unsigned int range) {
    return range == 0 ? comedi_range{-10, 10, UNIT_volt} : comedi_range{-5, 5, UNIT_volt};
}

void configure(const QStringList& arguments) {
    const int exitCode = QProcess::execute(QStringLiteral("comedi_config"), arguments);
    // QProcess::execute returns -2 when the program cannot start and -1 when it crashes, so this
    // check covers both.
    if (exitCode != 0)
        qFatal("comedi_config %s failed (%d)", qPrintable(arguments.join(u' ')), exitCode);
}

} // namespace

lsampl_t TestBoard::codeFor(double volts) {
    comedi_range range = rangeOf(0);
    return comedi_from_phys(volts, &range, MaxData);
}

double TestBoard::readBack(double volts, unsigned int range) {
    comedi_range span = rangeOf(range);
    // The input sees the same code, not the same voltage: 5 V becomes code 49151, which range 1
    // reads as about 2.5 V.
    return comedi_to_phys(codeFor(volts), &span, MaxData);
}

void TestBoard::setOutput(unsigned int channel, double volts) {
    comedi_t* device = comedi_open(Board);
    if (!device)
        qFatal("%s: %s", Board, comedi_strerror(comedi_errno()));
    const int output = comedi_find_subdevice_by_type(device, COMEDI_SUBD_AO, 0);
    // Range 0 must match the range codeFor converts with, or the code would stand for another
    // voltage.
    if (output < 0 || comedi_data_write(device, static_cast<unsigned int>(output), channel, 0, AREF_GROUND,
                                        codeFor(volts)) < 0)
        qFatal("%s output %u: %s", Board, channel, comedi_strerror(comedi_errno()));
    comedi_close(device);
}

void TestBoard::attach(int number) {
    configure({file(number), QStringLiteral("comedi_test"), QStringLiteral("1000000,100000")});
}

void TestBoard::detach(int number) {
    configure({QStringLiteral("-r"), file(number)});
}

TestBoard::DetachAttempt TestBoard::tryDetach(int number) {
    QProcess detach;
    // Not run through configure, which would end the program on a refusal.
    detach.start(QStringLiteral("comedi_config"), {QStringLiteral("-r"), file(number)});
    if (!detach.waitForFinished())
        qFatal("comedi_config -r %s did not end", qPrintable(file(number)));
    DetachAttempt attempt{detach.exitCode() == 0, detach.readAllStandardError().toStdString() +
                                                      detach.readAllStandardOutput().toStdString()};
    if (attempt.detached)
        attach(number);
    return attempt;
}

} // namespace kestrova::testing
