#include "native_platform.h"

#include <QCoreApplication>

namespace kestrova {

NativePlatform::NativePlatform()
    : libraries_(QCoreApplication::applicationDirPath()), platform_{messages_,
                                                                    files_,
                                                                    libraries_,
                                                                    shell_,
                                                                    profiles_,
                                                                    printers_,
                                                                    resultOutput_,
                                                                    RegionalFormat::fromSystemLocale(),
                                                                    QCoreApplication::applicationDirPath()} {}

} // namespace kestrova
