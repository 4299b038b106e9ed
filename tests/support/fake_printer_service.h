#pragma once

#include "platform/printer_service.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace kestrova::testing {

// A printing system held in memory: no printers and no default entry until a test sets them.
// Every write is recorded and, like the real system's, takes effect.
class FakePrinterService final : public PrinterService {
public:
    QString defaultPrinterEntry(const QString& missing, int bufferSize) const override {
        return entry.value_or(missing).left(bufferSize - 1);
    }
    bool writeDefaultPrinterEntry(const QString& value) override {
        written << value;
        entry = value;
        return true;
    }
    std::vector<InstalledPrinter> installedPrinters() const override { return installed; }

    std::optional<QString> entry;
    std::vector<InstalledPrinter> installed;
    QStringList written;
};

} // namespace kestrova::testing
