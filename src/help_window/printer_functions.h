#pragma once

#include "platform/printer_service.h"

#include <QStringList>
#include <optional>

namespace kestrova {

class PrintDialog;
struct AppContext;

// The installed printer whose device name is exactly (letter case included) the one in the
// user's default-printer entry; none when no printer matches or none is installed.
std::optional<InstalledPrinter> GetDefaultPrinter(AppContext& context);

// Makes the printer the user's default. Whether the system accepted it is not looked at.
void SetDefaultPrinter(AppContext& context, const QString& deviceName, const QString& driverName,
                       const QString& port);

// Prints the lines, one to a line, on the printer the user picks in `dialog`, and leaves the
// default printer as it was. A cancelled dialog ends it silently.
void Print_To_Paper(AppContext& context, PrintDialog& dialog, const QStringList& lines);

} // namespace kestrova
