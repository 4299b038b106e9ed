#include "printer_functions.h"

#include "core/app_context.h"
#include "core/reports.h"
#include "core/trap.h"
#include "line_printer.h"
#include "platform/platform.h"
#include "print_dialog.h"

#include <QPrinter>

namespace kestrova {
namespace {

const QString MissingEntry = QStringLiteral(",,,");
constexpr int EntryBufferSize = 254;

} // namespace

// Here and below, the line numbers skip the lines without a step of their own (see Trap::at).
std::optional<InstalledPrinter> GetDefaultPrinter(AppContext& context) {
    PrinterService& printers = context.platform.printers;
    return trapped<std::optional<InstalledPrinter>>(
        context.reports, "GetDefaultPrinter", [&](Trap& t, std::optional<InstalledPrinter>& result) {
            t.at(7);
            QString entry = printers.defaultPrinterEntry(MissingEntry, EntryBufferSize);
            t.at(8);
            if (const qsizetype end = entry.indexOf(QChar(u'\0')); end >= 0)
                entry.truncate(end);
            t.at(9);
            // An empty text splits into no parts at all, so an empty entry has no device name.
            const QStringList parts = entry.isEmpty() ? QStringList{} : entry.split(u',');
            t.at(10);
            std::optional<InstalledPrinter> match;
            for (const InstalledPrinter& printer : printers.installedPrinters()) {
                t.at(11);
                if (parts.isEmpty())
                    throw Failure::subscriptOutOfRange();
                if (printer.deviceName == parts.first()) {
                    t.at(12);
                    match = printer;
                    t.at(13);
                    break;
                }
                t.at(14);
            }
            t.at(20);
            result = match;
        });
}

void SetDefaultPrinter(AppContext& context, const QString& deviceName, const QString& driverName,
                       const QString& port) {
    trapped(context.reports, "SetDefaultPrinter", [&](Trap& t) {
        t.at(5);
        const QString entry = deviceName + u',' + driverName + u',' + port;
        t.at(6);
        context.platform.printers.writeDefaultPrinterEntry(entry);
        // Line 7 would tell every top-level window that the "windows" settings changed. CUPS has
        // no such notice: programs look the default up when they next print.
    });
}

void Print_To_Paper(AppContext& context, PrintDialog& dialog, const QStringList& lines) {
    const auto cancelled = [](const Failure& failure) {
        return failure.number() == Failure::Cancelled;
    };
    trapped(
        context.reports, "Print_To_Paper",
        [&](Trap& t) {
            t.at(4);
            const std::optional<InstalledPrinter> noted = GetDefaultPrinter(context);
            t.at(5);
            // Windows' dialog makes the confirmed printer the system's default for the job. Qt's
            // sets up this printer alone: the job goes to the chosen printer and the default
            // stays as it was, so restoring it below rewrites the same value.
            QPrinter printer;
            printer.setDocName(Reports::ApplicationTitle);
            if (!dialog.show(printer))
                throw Failure::cancelled();
            LinePrinter paper(printer);
            t.at(6);
            for (const QString& line : lines) {
                t.at(7);
                paper.print(line);
                t.at(8);
            }
            t.at(9);
            paper.endDocument();
            t.at(10);
            if (noted)
                SetDefaultPrinter(context, noted->deviceName, noted->driverName, noted->port);
        },
        cancelled);
}

} // namespace kestrova
