#include "fake_platform.h"

namespace kestrova::testing {

void RecordingMessageBoxService::showMessage(const QString& text, const QString& title) {
    shown.push_back({text, title});
    if (onShow)
        onShow(shown.back());
}

bool RecordingShellService::open(const QString& address) {
    opened.push_back(address);
    return true;
}

FakePlatform::FakePlatform(QString driverDirectory)
    : libraries_(std::move(driverDirectory)), platform_{messages,
                                                        files,
                                                        libraries_,
                                                        shell,
                                                        profiles,
                                                        printers,
                                                        resultOutput,
                                                        RegionalFormat{u'.'},
                                                        programDirectory_.path()} {}

} // namespace kestrova::testing
