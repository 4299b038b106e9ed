#include "platform/cups_printer_service.h"
#include "support/file_fingerprint.h"
#include "support/service_skip.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace kestrova {
namespace {

using testing::fingerprintOf;

QString pdfQueue() {
    return qEnvironmentVariable("KESTROVA_PDF_QUEUE", QStringLiteral("Kestrova_PDF"));
}

// The local CUPS server with the PDF printer of scripts/start-cups.sh. The user's default goes
// to a private lpoptions file under a temporary HOME, and the machine's lpoptions is kept out of
// reach through CUPS_SERVERROOT. libcups reads both once, at its first call, so the folder is
// set up once for the whole program, whether ctest runs each test in a process of its own or
// the program runs them all.
class CupsPrinters : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        settings.emplace();
        qputenv("HOME", settings->path().toLocal8Bit());
        qputenv("CUPS_SERVERROOT", settings->path().toLocal8Bit());
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
    }
    static void TearDownTestSuite() { settings.reset(); }

    void SetUp() override {
        ASSERT_TRUE(settings->isValid());
        for (const InstalledPrinter& printer : cups.installedPrinters())
            if (printer.deviceName == pdfQueue())
                queue = printer;
        if (queue.deviceName.isEmpty())
            SKIP_OR_FAIL_WITHOUT_SERVICE("no CUPS server with the PDF printer " + pdfQueue().toStdString() +
                                         " answers; scripts/start-cups.sh sets one up when run as root");
    }

    QString defaultDevice() const { return cups.defaultPrinterEntry(",,,", 254).section(u',', 0, 0); }

    static inline std::optional<QTemporaryDir> settings;
    CupsPrinterService cups;
    InstalledPrinter queue;
};

TEST_F(CupsPrinters, ListsTheQueueWithItsDriverAndDevice) {
    EXPECT_FALSE(queue.driverName.isEmpty());
    EXPECT_EQ(queue.port, QStringLiteral("cups-pdf:/"));
}

TEST_F(CupsPrinters, MakesTheNamedPrinterTheUsersDefaultAndReadsItBack) {
    ASSERT_TRUE(cups.writeDefaultPrinterEntry(queue.deviceName + QStringLiteral(",any driver,any port")));
    EXPECT_EQ(cups.defaultPrinterEntry(",,,", 254),
              queue.deviceName + u',' + queue.driverName + u',' + queue.port);
    EXPECT_EQ(cups.defaultPrinterEntry(",,,", 5), queue.deviceName.left(4)) << "the buffer is not respected";
    EXPECT_TRUE(QFile::exists(settings->filePath(".cups/lpoptions")))
        << "the choice was not kept in the user's own settings";
}

TEST_F(CupsPrinters, RefusesADeviceItDoesNotKnowAndKeepsTheDefault) {
    ASSERT_TRUE(cups.writeDefaultPrinterEntry(queue.deviceName + QStringLiteral(",,")));
    const struct {
        const char* fault;
        QString entry;
    } cases[] = {
        {"a name in other letter case is taken", queue.deviceName.toLower() + QStringLiteral(",,")},
        {"an unknown name is taken", QStringLiteral("No such printer,,")},
        {"an empty entry is taken", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_FALSE(cups.writeDefaultPrinterEntry(c.entry));
        EXPECT_EQ(defaultDevice(), queue.deviceName);
    }
}

// Making the default what it already is changes nothing: the user's lpoptions, or the
// machine's that root would write, stays as it was, and no default is pinned.
TEST_F(CupsPrinters, WritesNoOptionsFileForTheDefaultItAlreadyHas) {
    ASSERT_TRUE(cups.writeDefaultPrinterEntry(queue.deviceName + QStringLiteral(",,")));
    const QString userOptions = settings->filePath(".cups/lpoptions");
    const QString machineOptions = settings->filePath("lpoptions");
    const std::string userBefore = fingerprintOf(userOptions);
    const std::string machineBefore = fingerprintOf(machineOptions);
    QThread::msleep(20); // a rewrite would show in the change time

    EXPECT_TRUE(cups.writeDefaultPrinterEntry(queue.deviceName + QStringLiteral(",any driver,any port")));
    EXPECT_EQ(fingerprintOf(userOptions), userBefore);
    EXPECT_EQ(fingerprintOf(machineOptions), machineBefore);
    EXPECT_EQ(defaultDevice(), queue.deviceName);
}

} // namespace
} // namespace kestrova
