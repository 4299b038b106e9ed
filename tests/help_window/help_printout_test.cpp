#include "help_fixture.h"
#include "platform/cups_printer_service.h"
#include "support/file_fingerprint.h"
#include "support/service_skip.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace kestrova {
namespace {

using testing::fingerprintOf;

using testing::HelpFixture;
using testing::pdfText;

// The PDF printer that scripts/start-cups.sh sets up.
QString pdfQueue() {
    return qEnvironmentVariable("KESTROVA_PDF_QUEUE", QStringLiteral("Kestrova_PDF"));
}

QString withoutSpaces(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

struct PrintedRow {
    QString got;      // what pdftotext read, without white space
    QString expected; // the help text's line, without white space
};

// Each row is the start of its line under one letter-for-letter substitution across the page.
bool readsAsStartsUnderOneSubstitution(const std::vector<PrintedRow>& rows, QChar silent) {
    QHash<QChar, QChar> glyphs;
    QHash<QChar, QChar> letters;
    for (const PrintedRow& row : rows) {
        QString expected = row.expected;
        expected.remove(silent);
        if (row.got.size() > expected.size())
            return false;
        for (qsizetype i = 0; i < row.got.size(); ++i) {
            const QChar g = row.got[i];
            const QChar e = expected[i];
            if (glyphs.value(g, e) != e || letters.value(e, g) != g)
                return false;
            glyphs.insert(g, e);
            letters.insert(e, g);
        }
    }
    return true;
}

// A PDF that Qt wrote keeps its text. One that went through the CUPS filters and Ghostscript
// comes back in a font whose glyphs read as arbitrary characters, one for one, and the first
// glyph of the page as none at all.
bool readBack(const std::vector<PrintedRow>& rows, bool ciphered) {
    if (!ciphered)
        return std::all_of(rows.begin(), rows.end(),
                           [](const PrintedRow& row) { return row.expected.startsWith(row.got); });
    QSet<QChar> letters;
    for (const PrintedRow& row : rows)
        for (QChar letter : row.expected)
            letters.insert(letter);
    letters.insert(QChar());
    return std::any_of(letters.begin(), letters.end(),
                       [&](QChar silent) { return readsAsStartsUnderOneSubstitution(rows, silent); });
}

// The help text as pdftotext reads it back: its lines in order on one page, each from the left
// edge (indented where it starts with a tab), cut where it runs past the right edge, with the
// group separator as blank space.
void expectHelpTextOnOnePage(const QString& printed, bool ciphered) {
    ASSERT_FALSE(printed.isEmpty()) << "pdftotext read nothing";
    EXPECT_EQ(printed.count(u'\f'), 1) << "not one page";
    QStringList rows = printed.section(u'\f', 0, 0).split(u'\n');
    while (!rows.isEmpty() && rows.last().trimmed().isEmpty())
        rows.removeLast();

    const QStringList source = helpText().split(QStringLiteral("\r\n"));
    std::vector<PrintedRow> read;
    int row = 0;
    for (int i = 0; i < source.size() - 1; ++i) {
        const QString expected = withoutSpaces(source[i]);
        if (expected.isEmpty()) {
            if (i > 0 && withoutSpaces(source[i - 1]).isEmpty())
                continue;
            ASSERT_LT(row, rows.size());
            EXPECT_TRUE(rows[row].trimmed().isEmpty()) << "no blank space for line " << i;
            // pdftotext may fold the separator's two blank lines into one.
            while (row < rows.size() && rows[row].trimmed().isEmpty())
                ++row;
            continue;
        }
        ASSERT_LT(row, rows.size()) << "line " << i << " is missing";
        const QString got = rows[row++];
        SCOPED_TRACE(got.toStdString());
        const QString gotText = withoutSpaces(got);
        EXPECT_GT(gotText.size(), 20) << "line " << i;
        read.push_back({gotText, expected});
        EXPECT_LT(gotText.size(), expected.size()) << "line " << i << " was not cut at the right edge";
        // A tab indents by several characters; a silent glyph leaves a single space.
        const qsizetype indent = got.indexOf(QRegularExpression(QStringLiteral("\\S")));
        EXPECT_EQ(indent >= 4, source[i].startsWith(u'\t')) << "line " << i;
    }
    EXPECT_EQ(row, rows.size()) << "more rows than lines";
    EXPECT_TRUE(readBack(read, ciphered)) << "the rows do not read as the starts of the lines in order";
}

class HelpPrintout : public HelpFixture {
protected:
    HelpForm* openHelpScrolledAndSelected() {
        HelpForm* help = openHelp();
        QPlainTextEdit* text = help->controls().Textbox_help;
        text->moveCursor(QTextCursor::End);
        text->moveCursor(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
        return help;
    }
};

TEST_F(HelpPrintout, PrintsTheHelpTextToAPdfFile) {
    HelpForm* help = openHelpScrolledAndSelected();
    const QString path = answerWithPdfFile();
    QTest::mouseClick(help->controls().Command_print_help, Qt::LeftButton);

    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(help->isVisible()) << "printing closed the help window";
    expectHelpTextOnOnePage(pdfText(path), false);
}

// Where cups-pdf puts the jobs of the user running the tests.
QStringList cupsPdfFolders() {
    const passwd* user = getpwuid(getuid());
    QStringList folders{QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")};
    if (user)
        folders.prepend(QString::fromLocal8Bit(user->pw_dir) + QStringLiteral("/PDF"));
    return folders;
}

QString newPdfSince(const QDateTime& start) {
    for (const QString& folder : cupsPdfFolders()) {
        QDirIterator files(folder, {QStringLiteral("*.pdf")}, QDir::Files);
        while (files.hasNext()) {
            files.next();
            if (files.fileInfo().lastModified() >= start && files.fileName().startsWith(u"Kestrova"))
                return files.filePath();
        }
    }
    return {};
}

TEST_F(HelpPrintout, PrintsTheHelpTextThroughACupsQueue) {
    if (!QPrinterInfo::availablePrinterNames().contains(pdfQueue()))
        SKIP_OR_FAIL_WITHOUT_SERVICE("no CUPS server with the PDF printer " + pdfQueue().toStdString() +
                                     " answers; scripts/start-cups.sh sets one up when run as root");
    HelpForm* help = openHelpScrolledAndSelected();
    answerDialog([](QPrinter& printer) { printer.setPrinterName(pdfQueue()); });
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    QTest::mouseClick(help->controls().Command_print_help, Qt::LeftButton);
    EXPECT_TRUE(shown().empty());

    QString path;
    QElapsedTimer waited;
    waited.start();
    while ((path = newPdfSince(start)).isEmpty() && waited.elapsed() < 60000)
        QThread::msleep(200);
    ASSERT_FALSE(path.isEmpty()) << "cups-pdf wrote nothing into "
                                 << cupsPdfFolders().join(", ").toStdString();
    // cups-pdf renames the file into place once it is complete; give it a moment all the same.
    QThread::msleep(500);
    expectHelpTextOnOnePage(pdfText(path), true);
    QFile::remove(path);
}

// The program over the local CUPS server's printers, with the user's default, the PDF printer,
// in a private lpoptions under a temporary HOME and the machine's lpoptions kept out of reach
// through CUPS_SERVERROOT. libcups reads both at its first call; every test is its own process.
class HelpPrintoutOnCups : public HelpFixture {
protected:
    HelpPrintoutOnCups()
        : cupsPlatform{
              fake.platform().messages,     fake.platform().files,    fake.platform().libraries,
              fake.platform().shell,        fake.platform().profiles, cups,
              fake.platform().resultOutput, fake.platform().regional, fake.platform().programDirectory} {}

    void SetUp() override {
        ASSERT_TRUE(cupsSettings.isValid());
        qputenv("HOME", QFile::encodeName(cupsSettings.path()));
        qputenv("CUPS_SERVERROOT", QFile::encodeName(cupsSettings.path()));
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        ASSERT_TRUE(QDir(cupsSettings.path()).mkdir(".cups"));
        QFile options(userOptions());
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        options.write("Default " + pdfQueue().toUtf8() + '\n');
        options.close();
        if (!QPrinterInfo::availablePrinterNames().contains(pdfQueue()))
            GTEST_SKIP() << "no CUPS server with the PDF printer " << pdfQueue().toStdString()
                         << " answers; scripts/start-cups.sh sets one up when run as root";
        sim.devices({});
        sim.apply();
        application = std::make_unique<Application>(cupsPlatform);
        application->start();
    }

    QString userOptions() const { return cupsSettings.filePath(".cups/lpoptions"); }
    QString machineOptions() const { return cupsSettings.filePath("lpoptions"); }

    QTemporaryDir cupsSettings;
    CupsPrinterService cups;
    Platform cupsPlatform;
};

// The default printer is noted and was never changed, so nothing is restored: neither the
// user's printer settings nor, as root, the machine's are written.
TEST_F(HelpPrintoutOnCups, LeavesThePrinterSettingsFilesUntouched) {
    ASSERT_EQ(cups.defaultPrinterEntry(",,,", 254).section(u',', 0, 0), pdfQueue());
    const std::string userBefore = fingerprintOf(userOptions());
    const std::string machineBefore = fingerprintOf(machineOptions());
    QThread::msleep(20); // a rewrite would show in the change time

    HelpForm* help = openHelp();
    const QString path = answerWithPdfFile();
    QTest::mouseClick(help->controls().Command_print_help, Qt::LeftButton);

    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(QFile::exists(path)) << "nothing was printed";
    EXPECT_EQ(fingerprintOf(userOptions()), userBefore);
    EXPECT_EQ(fingerprintOf(machineOptions()), machineBefore);
    EXPECT_EQ(cups.defaultPrinterEntry(",,,", 254).section(u',', 0, 0), pdfQueue());
}

} // namespace
} // namespace kestrova
