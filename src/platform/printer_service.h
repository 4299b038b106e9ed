#pragma once

#include <QString>
#include <vector>

namespace kestrova {

// An installed printer as the printing system names it.
struct InstalledPrinter {
    QString deviceName;
    QString driverName;
    QString port;

    bool operator==(const InstalledPrinter&) const = default;
};

// The user's default printer and the list of installed printers. The default is kept as one
// entry: device name, driver name and port joined by ",".
class PrinterService {
public:
    virtual ~PrinterService() = default;

    // What the platform copies into a buffer of `bufferSize` characters: at most
    // bufferSize - 1 of them. `missing` when the user has no default printer.
    virtual QString defaultPrinterEntry(const QString& missing, int bufferSize) const = 0;

    // Makes the printer that the entry's device name names the user's default. False when
    // the system refused, for example for a device it does not know.
    virtual bool writeDefaultPrinterEntry(const QString& entry) = 0;

    // In the system's order.
    virtual std::vector<InstalledPrinter> installedPrinters() const = 0;
};

} // namespace kestrova
