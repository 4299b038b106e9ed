#pragma once

#include "help_window/help_form.h"
#include "help_window/help_launcher.h"
#include "help_window/help_text.h"
#include "main_window/main_form.h"
#include "support/main_window_fixture.h"

#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace kestrova::testing {

// The program started without boards, ready to open the help window and to print.
class HelpFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        sim.devices({});
        start();
    }

    HelpForm* openHelp() {
        QTest::mouseClick(controls().Command_help, Qt::LeftButton);
        return form().helpLauncher().helpForm();
    }

    // The print dialog confirmed with the given set-up of the printer.
    void answerDialog(std::function<void(QPrinter&)> choose) {
        form().commonDialog().answerWith([this, choose](QPrinter& printer) {
            ++dialogsShown;
            choose(printer);
            return true;
        });
    }

    // The print dialog confirmed with a PDF file in the program directory as the printer.
    QString answerWithPdfFile(const QString& name = QStringLiteral("help.pdf")) {
        const QString path = fake.programFile(name);
        answerDialog([path](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
        return path;
    }

    void cancelDialog() {
        form().commonDialog().answerWith([this](QPrinter&) {
            ++dialogsShown;
            return false;
        });
    }

    static QStringList helpLines() { return helpText().split(QStringLiteral("\r\n")); }

    int dialogsShown = 0;
};

// What pdftotext reads from a PDF, page breaks as form feeds; empty when it fails.
inline QString pdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace kestrova::testing
