#include "cups_printer_service.h"

#include <cups/cups.h>
#include <dlfcn.h>

namespace kestrova {
namespace {

// libcups and the twenty libraries it brings (TLS, Kerberos, Avahi, ...) are loaded at the first
// printer question, not at start-up, which they would slow by several milliseconds. Only the
// system's library path is searched, by the runtime name of Debian's libcups2.
class Cups {
public:
    static const Cups* library() {
        static const Cups cups;
        return cups.getDests ? &cups : nullptr;
    }

    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsSetDests2) setDests = nullptr;

private:
    Cups() {
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        freeDests = reinterpret_cast<decltype(freeDests)>(dlsym(handle, "cupsFreeDests"));
        getOption = reinterpret_cast<decltype(getOption)>(dlsym(handle, "cupsGetOption"));
        setDests = reinterpret_cast<decltype(setDests)>(dlsym(handle, "cupsSetDests2"));
        if (freeDests && getOption && setDests)
            getDests = reinterpret_cast<decltype(getDests)>(dlsym(handle, "cupsGetDests2"));
    }
};

// The destinations that the user sees, with the user's own default marked. Without libcups
// there are none.
class Destinations {
public:
    Destinations() : cups_(Cups::library()), count_(cups_ ? cups_->getDests(CUPS_HTTP_DEFAULT, &list_) : 0) {}
    ~Destinations() {
        if (cups_)
            cups_->freeDests(count_, list_);
    }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    cups_dest_t* begin() const { return list_; }
    cups_dest_t* end() const { return list_ + count_; }
    int count() const { return count_; }
    cups_dest_t* list() const { return list_; }
    const Cups* cups() const { return cups_; }

private:
    const Cups* cups_;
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

QString optionOf(const Cups& cups, const cups_dest_t& dest, const char* option) {
    return QString::fromUtf8(cups.getOption(option, dest.num_options, dest.options));
}

InstalledPrinter printerOf(const Cups& cups, const cups_dest_t& dest) {
    return {deviceNameOf(dest), optionOf(cups, dest, "printer-make-and-model"),
            optionOf(cups, dest, "device-uri")};
}

} // namespace

QString CupsPrinterService::defaultPrinterEntry(const QString& missing, int bufferSize) const {
    const Destinations dests;
    for (const cups_dest_t& dest : dests) {
        if (!dest.is_default)
            continue;
        const InstalledPrinter printer = printerOf(*dests.cups(), dest);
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
    return dests.cups()->setDests(CUPS_HTTP_DEFAULT, dests.count(), dests.list()) == 0;
}

std::vector<InstalledPrinter> CupsPrinterService::installedPrinters() const {
    const Destinations dests;
    std::vector<InstalledPrinter> printers;
    for (const cups_dest_t& dest : dests)
        printers.push_back(printerOf(*dests.cups(), dest));
    return printers;
}

} // namespace kestrova
