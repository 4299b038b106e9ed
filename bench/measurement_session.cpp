/*
 * Runs the whole application on a fake platform and operates it through its real widgets. start()
 * builds the application, clicks the first listed board, fills in the fields and presses the run
 * button, then checks that a measurement window is visible. The other methods look that window up
 * anew on each call, so they notice when it has been unloaded.
 */
#include "measurement_session.h"

#include "main_window/main_form.h"
#include "widgets/choice_list.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace kestrova::bench {
namespace {

// Swaps only the result output, a null pointer keeping the platform's own. The initialisers are
// positional, so their order must follow Platform's.
Platform withResultOutput(Platform& platform, ResultOutput* resultOutput) {
    return Platform{platform.messages,
                    platform.files,
                    platform.libraries,
                    platform.shell,
                    platform.profiles,
                    platform.printers,
                    resultOutput ? *resultOutput : platform.resultOutput,
                    platform.regional,
                    platform.programDirectory};
}

} // namespace

MeasurementSession::MeasurementSession(ResultOutput* resultOutput)
    : platform_(withResultOutput(fake_.platform(), resultOutput)) {
    // The stand-in's built-in devices, and no trace line written per call.
    qunsetenv("ADSAPI_SIM_CONFIG");
    qunsetenv("ADSAPI_SIM_TRACE");
}

MeasurementSession::~MeasurementSession() = default;

bool MeasurementSession::start(int frequency, long long amount, int decimals) {
    application_ = std::make_unique<Application>(platform_);
    application_->start();
    const MainForm::Controls& c = application_->mainForm().controls();
    QListWidgetItem* board = c.lstDevice->count() > 0 ? c.lstDevice->item(0) : nullptr;
    if (!board) {
        std::fputs("the driver lists no board\n", stderr);
        return false;
    }
    // The click goes to the viewport, because item views take mouse events there and
    // visualItemRect is in its coordinates.
    QTest::mouseClick(c.lstDevice->viewport(), Qt::LeftButton, {},
                      c.lstDevice->visualItemRect(board).center());
    c.Text_frequency->setText(QString::number(frequency));
    c.Text_amount->setText(QString::number(amount));
    c.Text_comma->setText(QString::number(decimals));
    c.cmdRun->click();
    if (!runForm() || !runForm()->isVisible()) {
        std::fputs("the measurement window did not open\n", stderr);
        // The fake platform keeps the texts of the message boxes shown, which can tell why no
        // window opened.
        for (const testing::ShownMessage& message : fake_.messages.shown)
            std::fprintf(stderr, "  box: %s\n", qPrintable(message.text));
        return false;
    }
    return true;
}

RunForm* MeasurementSession::runForm() {
    // Null before start() as well, when there is no application yet.
    return application_ ? application_->mainForm().measurementStart().runForm() : nullptr;
}

long long MeasurementSession::counted() {
    RunForm* form = runForm();
    // The -1 means no window; text that is not a number would count as 0.
    return form ? form->controls().Text_amount->text().toLongLong() : -1;
}

} // namespace kestrova::bench
