#pragma once

#include "fake_printer_service.h"
#include "platform/file_system.h"
#include "platform/message_box_service.h"
#include "platform/native_file_system.h"
#include "platform/platform.h"
#include "platform/posix_library_loader.h"
#include "platform/posix_result_output.h"
#include "platform/private_profile_file.h"
#include "platform/shell_service.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace kestrova::testing {

struct ShownMessage {
    QString text;
    QString title;
};

// Records every box instead of showing it; OK is pressed at once. `onShow` runs while the
// box would be open, so a test can check what the program does meanwhile.
class RecordingMessageBoxService final : public MessageBoxService {
public:
    void showMessage(const QString& text, const QString& title) override;
    // The texts of the boxes shown with this title, in order.
    QStringList texts(const QString& title) const;

    std::vector<ShownMessage> shown;
    std::function<void(const ShownMessage&)> onShow;
};

class RecordingShellService final : public ShellService {
public:
    bool open(const QString& address) override;

    QStringList opened;
};

// What a test or benchmark changes of the platform below; the rest stays as described there.
struct PlatformOverrides {
    // The folder the driver library is loaded from.
    QString driverDirectory = QStringLiteral(KESTROVA_DRIVER_DIR);
    // The program directory; empty: a fresh temporary one.
    QString programDirectory;
    // Takes the result files instead of the real output; it must outlive the platform.
    ResultOutput* resultOutput = nullptr;
};

// A platform for one test: recorded message boxes and shell, the real file system,
// a fresh empty program directory and the stand-in driver loaded from the build folder.
class FakePlatform {
public:
    explicit FakePlatform(const PlatformOverrides& overrides = {});
    // The stand-in loaded from another folder.
    explicit FakePlatform(QString driverDirectory);

    Platform& platform() { return platform_; }
    QString programDirectory() const { return platform_.programDirectory; }
    QString programFile(const QString& name) const { return platform_.programFile(name); }

    RecordingMessageBoxService messages;
    NativeFileSystem files;
    RecordingShellService shell;
    // Real files in the temporary program directory.
    PrivateProfileFile profiles;
    FakePrinterService printers;
    // Real result files in the program directory.
    PosixResultOutput resultOutput;

private:
    QTemporaryDir programDirectory_;
    PosixLibraryLoader libraries_;
    Platform platform_;
};

} // namespace kestrova::testing
