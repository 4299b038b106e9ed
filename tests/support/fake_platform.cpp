/*
 * Records message boxes and opened addresses in place of the desktop services, and joins these
 * recorders with the real file services and the library loader into one Platform. Code under test
 * works through that Platform, and the test then reads the public members.
 */
#include "fake_platform.h"

namespace kestrova::testing {

void RecordingMessageBoxService::showMessage(const QString& text, const QString& title) {
    shown.push_back({text, title});
    // The box is already in `shown` here, so the callback can count it.
    if (onShow)
        onShow(shown.back());
}

QStringList RecordingMessageBoxService::texts(const QString& title) const {
    QStringList found;
    for (const ShownMessage& message : shown)
        if (message.title == title)
            found << message.text;
    return found;
}

bool RecordingShellService::open(const QString& address) {
    opened.push_back(address);
    return true;
}

// platform_ is declared last, so programDirectory_ already has its folder when path() is read. An
// empty programDirectory or a null resultOutput selects this object's own.
FakePlatform::FakePlatform(const PlatformOverrides& overrides)
    : libraries_(overrides.driverDirectory), platform_{messages,
                                                       files,
                                                       libraries_,
                                                       shell,
                                                       profiles,
                                                       printers,
                                                       overrides.resultOutput ? *overrides.resultOutput
                                                                              : resultOutput,
                                                       RegionalFormat{u'.'},
                                                       overrides.programDirectory.isEmpty()
                                                           ? programDirectory_.path()
                                                           : overrides.programDirectory} {}

FakePlatform::FakePlatform(QString driverDirectory)
    : FakePlatform([&] {
          // Only the driver folder changes; the other overrides keep their defaults.
          PlatformOverrides overrides;
          overrides.driverDirectory = std::move(driverDirectory);
          return overrides;
      }()) {}

} // namespace kestrova::testing
