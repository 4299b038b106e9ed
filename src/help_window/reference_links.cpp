/*
 * Gives eight click handlers one path: each passes its own name and a small function yielding an
 * address to open(), which calls that function inside the trap and hands the result to the
 * platform's shell. Seven addresses are constants here; the eighth is worked out from the
 * program's folder at each click. Nothing is remembered between clicks.
 */
#include "reference_links.h"

#include "core/app_context.h"
#include "core/trap.h"
#include "platform/file_names.h"
#include "platform/platform.h"
#include "platform/shell_service.h"

namespace kestrova {
namespace {

const QString AdvantechHome = QStringLiteral("https://www.advantech.com/");
const QString BoardDriver =
    QStringLiteral("https://www.advantech.com/en/support/search?keyword=PCI-1713&searchtabs=Driver");
// The query is already percent-encoded, %20 for a space, and nothing here encodes it again.
const QString DeviceManager = QStringLiteral(
    "https://www.advantech.com/en/support/search?keyword=Advantech%20Device%20Manager&searchtabs=Utility");
const QString ActiveDaqPro =
    QStringLiteral("https://www.advantech.com/en/support/search?keyword=ActiveDAQ%20Pro&searchtabs=Driver");
const QString ProgrammingExamples = QStringLiteral(
    "https://www.advantech.com/en/support/search?keyword=DLL%20Driver%20Examples&searchtabs=Utility");
const QString BoardManual =
    QStringLiteral("https://www.advantech.com/en/support/search?keyword=PCI-1713&searchtabs=Manual");
const QString BoardSupport = QStringLiteral("https://www.advantech.com/en/support/search?keyword=PCI-1713");

} // namespace

// The procedure name reaches the trap as plain text, so a renamed handler needs its string changed
// too.
void ReferenceLinks::open(const char* procedure, const std::function<QString()>& address) {
    // The address is worked out inside the trap too: the author's page needs the program's folder.
    trapped(context_.reports, procedure, [&](Trap& t) {
        t.at(2);
        // Whether a browser took the address is not looked at: the browser reports the rest.
        context_.platform.shell.open(address());
    });
}

void ReferenceLinks::Label_Advantech_Click() {
    // No capture is needed, since the constant has static storage; the lambda returns a copy of
    // the string.
    open("Label_Advantech_Click", [] { return AdvantechHome; });
}

// The lambda runs before open() returns, so the captured this is used only during the click.
void ReferenceLinks::Label_tovrin_Click() {
    // The author's page is the program's own, installed next to it.
    open("Label_tovrin_Click",
         [this] { return file_names::fileUrl(context_.platform.programFile(AuthorPageFile)); });
}

void ReferenceLinks::Label_driver_Click() {
    open("Label_driver_Click", [] { return BoardDriver; });
}

void ReferenceLinks::Label_manager_Click() {
    open("Label_manager_Click", [] { return DeviceManager; });
}

void ReferenceLinks::Label_daq_Click() {
    open("Label_daq_Click", [] { return ActiveDaqPro; });
}

void ReferenceLinks::Label_code_Click() {
    open("Label_code_Click", [] { return ProgrammingExamples; });
}

void ReferenceLinks::Label_manual_Click() {
    open("Label_manual_Click", [] { return BoardManual; });
}

void ReferenceLinks::Label_other_Click() {
    open("Label_other_Click", [] { return BoardSupport; });
}

} // namespace kestrova
