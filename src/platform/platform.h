#pragma once

#include "failure.h"
#include "regional_format.h"

#include <QDir>
#include <QString>

namespace kestrova {

class FileSystem;
class LibraryLoader;
class MessageBoxService;
class PrinterService;
class PrivateProfile;
class ResultOutput;
class ShellService;

// The platform services the program uses, handed to every window. Tests fill it with
// substitutes; NativePlatform fills it with the real ones.
struct Platform {
    MessageBoxService& messages;
    FileSystem& files;
    LibraryLoader& libraries;
    ShellService& shell;
    PrivateProfile& profiles;
    PrinterService& printers;
    ResultOutput& resultOutput;
    RegionalFormat regional;
    // The folder of the executable, without a final separator except at the root; empty when
    // it could not be found. Its name keeps the bytes that are not UTF-8 (file_names).
    QString programDirectory;

    // A file in the program directory. The root keeps its separator, so the join there holds
    // two in a row, as it always has. Without a program directory there is no such file, and
    // none is guessed.
    QString programFile(const QString& name) const {
        if (programDirectory.isEmpty())
            throw Failure::pathNotFound(QStringLiteral("the program's folder, for ") + name);
        return programDirectory + QDir::separator() + name;
    }
};

} // namespace kestrova
