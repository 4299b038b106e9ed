#pragma once

#include "printer_service.h"

namespace kestrova {

// The printers of the local CUPS server through libcups. The default printer is the user's
// own default ("lpoptions -d"), falling back to the server's; writing it changes the user's
// choice only, never the server's, and only when it names another printer than the default.
class CupsPrinterService final : public PrinterService {
public:
    QString defaultPrinterEntry(const QString& missing, int bufferSize) const override;
    bool writeDefaultPrinterEntry(const QString& entry) override;
    std::vector<InstalledPrinter> installedPrinters() const override;
};

} // namespace kestrova
