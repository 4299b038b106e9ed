#include "cups_printer_service.h"

#include <cups/cups.h>

namespace kestrova {
namespace {

// The destinations that the user sees, with the user's own default marked.
class Destinations {
public:
    Destinations() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &list_)) {}
    ~Destinations() { cupsFreeDests(count_, list_); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    cups_dest_t* begin() const { return list_; }
    cups_dest_t* end() const { return list_ + count_; }
    int count() const { return count_; }
    cups_dest_t* list() const { return list_; }

private:
    cups_dest_t* list_ = nullptr;
    int count_;
};

// A printer instance ("lpoptions -p name/instance") is a printer of its own to the user.
QString deviceNameOf(const cups_dest_t& dest) {
    QString name = QString::fromUtf8(dest.name);
    if (dest.instance)
        name += u'/' + QString::fromUtf8(dest.instance);
    return name;
}

QString optionOf(const cups_dest_t& dest, const char* option) {
    return QString::fromUtf8(cupsGetOption(option, dest.num_options, dest.options));
}

InstalledPrinter printerOf(const cups_dest_t& dest) {
    return {deviceNameOf(dest), optionOf(dest, "printer-make-and-model"), optionOf(dest, "device-uri")};
}

} // namespace

QString CupsPrinterService::defaultPrinterEntry(const QString& missing, int bufferSize) const {
    const Destinations dests;
    for (const cups_dest_t& dest : dests) {
        if (!dest.is_default)
            continue;
        const InstalledPrinter printer = printerOf(dest);
        const QString entry = printer.deviceName + u',' + printer.driverName + u',' + printer.port;
        return entry.left(bufferSize - 1);
    }
    return missing.left(bufferSize - 1);
}

bool CupsPrinterService::writeDefaultPrinterEntry(const QString& entry) {
    const QString deviceName = entry.section(u',', 0, 0);
    const Destinations dests;
    cups_dest_t* chosen = nullptr;
    for (cups_dest_t& dest : dests)
        if (deviceNameOf(dest) == deviceName)
            chosen = &dest;
    if (!chosen)
        return false;
    // Writing would rewrite the user's lpoptions, or as root the machine's, and pin a default
    // that the user never chose; a default that already is one needs nothing.
    if (chosen->is_default)
        return true;
    for (cups_dest_t& dest : dests)
        dest.is_default = &dest == chosen;
    return cupsSetDests2(CUPS_HTTP_DEFAULT, dests.count(), dests.list()) == 0;
}

std::vector<InstalledPrinter> CupsPrinterService::installedPrinters() const {
    const Destinations dests;
    std::vector<InstalledPrinter> printers;
    for (const cups_dest_t& dest : dests)
        printers.push_back(printerOf(dest));
    return printers;
}

} // namespace kestrova
