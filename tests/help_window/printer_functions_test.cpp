/*
 * Runs the help window's printing and default-printer functions against a fake printer service,
 * whose entry text, installed printers and list of written strings the tests set and read back. A
 * test prepares the service, then arms the dialog's answer, then calls print(), in that order,
 * because the default is noted before the dialog and the dialog may change it. Results are read
 * from the PDF on disk, the strings written as default printer and the messages shown.
 */
#include "core/reports.h"
#include "help_fixture.h"
#include "help_window/printer_functions.h"
#include "support/printing.h"

#include <QFile>
#include <QFileInfo>

namespace kestrova {
namespace {

using testing::HelpFixture;
using testing::PrintTo;

// The two printers differ in device, driver and port, so taking a part from the wrong one shows up
// in a comparison.
const InstalledPrinter Lab{"Lab", "HP LaserJet", "ipp://lab"};
const InstalledPrinter Office{"Office", "Brother HL", "usb://office"};

QString entryOf(const InstalledPrinter& printer) {
    return printer.deviceName + u',' + printer.driverName + u',' + printer.port;
}

class Printing : public HelpFixture {
protected:
    AppContext& context() { return application->context(); }
    testing::FakePrinterService& printers() { return fake.printers; }

    // The dialog confirmed on the PDF file; `defaultAfterwards` stands for a platform whose
    // dialog makes the chosen printer the default, as Windows' does.
    QString confirmDialog(std::optional<InstalledPrinter> defaultAfterwards = std::nullopt) {
        const QString path = fake.programFile(QStringLiteral("printout.pdf"));
        // Path and printer are captured by value because the answer is used by a later print(),
        // when the locals of confirmDialog() are gone.
        answerDialog([this, path, defaultAfterwards](QPrinter& printer) {
            // Sets the entry directly, past the service's record, so `written` holds just what the
            // code under test wrote.
            if (defaultAfterwards)
                printers().entry = entryOf(*defaultAfterwards);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
        return path;
    }

    void print(const QStringList& lines = {QStringLiteral("первая"), QStringLiteral("вторая")}) {
        Print_To_Paper(context(), form().commonDialog(), lines);
    }
};

TEST_F(Printing, GetDefaultPrinterMatchesTheEntrysDeviceNameExactly) {
    // `fault` says what has gone wrong when the row fails, so it reads as the opposite of what is
    // expected. A missing entry (nullopt) and an empty one (QString()) are different cases: the
    // empty one is reported, but only if a printer is installed to compare it with. For
    // "Lab,other,lpt1:" only "Lab" is used in the search, and the result is the installed Lab with
    // its own driver and port.
    const struct {
        const char* fault;
        std::optional<QString> entry;
        std::vector<InstalledPrinter> installed;
        std::optional<InstalledPrinter> expected;
        QString report;
    } cases[] = {
        {"the second printer is missed", entryOf(Office), {Lab, Office}, Office, {}},
        {"a name differing in case matches",
         QStringLiteral("office,Brother HL,usb://office"),
         {Lab, Office},
         std::nullopt,
         {}},
        {"a prefix of the name matches", QStringLiteral("Off,x,y"), {Lab, Office}, std::nullopt, {}},
        {"driver and port are taken from the entry, not the printer",
         QStringLiteral("Lab,other,lpt1:"),
         {Lab},
         Lab,
         {}},
        {"the part after a NUL is read",
         QStringLiteral("Lab") + QChar(u'\0') + QStringLiteral("x,y,z"),
         {Lab},
         Lab,
         {}},
        {"a missing entry matches", std::nullopt, {Lab, Office}, std::nullopt, {}},
        {"an entry without installed printers finds one", entryOf(Lab), {}, std::nullopt, {}},
        {"an empty entry without printers is reported", QString(), {}, std::nullopt, {}},
        {"an empty entry with printers is not the subscript failure on line 11",
         QString(),
         {Lab},
         std::nullopt,
         Reports::failureText("GetDefaultPrinter", 9, "Subscript out of range", 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The messages pile up over the rows, so without this a reported row would spoil the ones
        // after it.
        shown().clear();
        printers().entry = c.entry;
        printers().installed = c.installed;
        EXPECT_EQ(GetDefaultPrinter(context()), c.expected);
        if (c.report.isEmpty()) {
            EXPECT_TRUE(shown().empty());
        } else {
            // ASSERT, not EXPECT, because the next lines index the first message.
            ASSERT_EQ(shown().size(), 1u);
            EXPECT_EQ(shown()[0].text, c.report);
            EXPECT_EQ(shown()[0].title, Reports::ApplicationTitle);
        }
    }
}

TEST_F(Printing, SetDefaultPrinterWritesDeviceDriverAndPortJoined) {
    SetDefaultPrinter(context(), "Office", "Brother HL", "usb://office");
    EXPECT_EQ(printers().written, QStringList{"Office,Brother HL,usb://office"});
    EXPECT_TRUE(shown().empty());
}

// The default printer noted before the dialog is written back after the printout; without a
// default that names an installed printer, the one the dialog chose stays.
struct RestoreCase {
    // Also the source of the test's name, see the suite's instantiation.
    const char* fault;
    std::optional<QString> entryBefore;
    // nullopt leaves the entry as it was before the dialog.
    std::optional<InstalledPrinter> defaultAfterDialog;
    // Empty when nothing is restored; `entryAfter` is then what the dialog set.
    QStringList written;
    QString entryAfter;
    QString report;
};

class PrintingRestores : public Printing, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(PrintingRestores, TheDefaultItNoted) {
    const RestoreCase& row = GetParam();
    printers().installed = {Lab, Office};
    printers().entry = row.entryBefore;
    const QString path = confirmDialog(row.defaultAfterDialog);
    print();
    // Holds for the row with an error report too: a failure while noting the default does not keep
    // the document from being printed.
    EXPECT_TRUE(QFileInfo(path).size() > 0) << "nothing was printed";
    EXPECT_EQ(printers().written, row.written);
    EXPECT_EQ(printers().entry, row.entryAfter);
    if (row.report.isEmpty()) {
        EXPECT_TRUE(shown().empty());
    } else {
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, row.report);
    }
}

// In the first row Lab is noted, the dialog makes Office the default, and Lab's entry is written
// back. With "LAB,..." no installed printer matches, so nothing is noted and Office stays. The
// table is built at static initialisation in order of definition, so Lab and Office must stay
// above it.
const RestoreCase restoreCases[] = {
    {"a dialog that made another printer the default leaves it so",
     entryOf(Lab),
     Office,
     {entryOf(Lab)},
     entryOf(Lab),
     {}},
    {"the default chosen again is not rewritten", entryOf(Lab), Lab, {entryOf(Lab)}, entryOf(Lab), {}},
    {"on this platform the dialog leaves the default alone",
     entryOf(Lab),
     std::nullopt,
     {entryOf(Lab)},
     entryOf(Lab),
     {}},
    {"a missing entry restores something", std::nullopt, Office, {}, entryOf(Office), {}},
    {"an entry naming the printer in other letter case restores it",
     QStringLiteral("LAB,HP LaserJet,ipp://lab"),
     Office,
     {},
     entryOf(Office),
     {}},
    {"an empty entry stops the printing",
     QString(),
     Office,
     {},
     entryOf(Office),
     Reports::failureText("GetDefaultPrinter", 9, "Subscript out of range", 11)},
};

// GoogleTest needs unique parameter names, so the `fault` texts must stay distinct once caseName()
// has converted them.
INSTANTIATE_TEST_SUITE_P(Defaults, PrintingRestores, ::testing::ValuesIn(restoreCases),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

TEST_F(Printing, ACancelledDialogPrintsNothingAndShowsNothing) {
    printers().installed = {Lab, Office};
    printers().entry = entryOf(Lab);
    cancelDialog();
    print();
    // Shows that printing got as far as the dialog, so the empty results below come from the
    // cancelling and not from an earlier stop.
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(printers().written.isEmpty());
    EXPECT_EQ(printers().entry, entryOf(Lab));
    EXPECT_TRUE(QDir(fake.programDirectory()).entryList(QDir::Files).isEmpty());
}

TEST_F(Printing, APrinterThatCannotStartTheDocumentIsReportedAndNothingIsRestored) {
    printers().installed = {Lab, Office};
    printers().entry = entryOf(Lab);
    // Answers by hand instead of through confirmDialog(), since the PDF has to point into a folder
    // that does not exist.
    answerDialog([this](QPrinter& printer) {
        printers().entry = entryOf(Office);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fake.programFile(QStringLiteral("missing folder/printout.pdf")));
    });
    print();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, Reports::failureText("Print_To_Paper", 482, "Printer error", 7));
    EXPECT_TRUE(printers().written.isEmpty());
    // The dialog's choice remains: after the printer error the noted Lab is not written back.
    EXPECT_EQ(printers().entry, entryOf(Office));
}

TEST_F(Printing, NoLinesMakeNoDocument) {
    const QString path = confirmDialog();
    print({});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(shown().empty());
}

} // namespace
} // namespace kestrova
