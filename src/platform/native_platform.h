#pragma once

#include "cups_printer_service.h"
#include "native_file_system.h"
#include "platform.h"
#include "posix_library_loader.h"
#include "posix_result_output.h"
#include "private_profile_file.h"
#include "qt_message_box_service.h"
#include "qt_shell_service.h"

namespace kestrova {

// The real services of this platform, owned in one place for the running program.
class NativePlatform {
public:
    NativePlatform();

    Platform& platform() { return platform_; }
    // The real boxes, which an unattended end of the program stops from waiting.
    QtMessageBoxService& messageBoxes() { return messages_; }

private:
    QString programDirectory_;
    QtMessageBoxService messages_;
    NativeFileSystem files_;
    PosixLibraryLoader libraries_;
    QtShellService shell_;
    PrivateProfileFile profiles_;
    CupsPrinterService printers_;
    PosixResultOutput resultOutput_;
    Platform platform_;
};

} // namespace kestrova
