#include "measurement_session.h"

#include "main_window/main_form.h"
#include "support/user_steps.h"
#include "widgets/choice_list.h"

#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

namespace kestrova::bench {
namespace {

testing::PlatformOverrides withResultOutput(ResultOutput* resultOutput) {
    testing::PlatformOverrides overrides;
    overrides.resultOutput = resultOutput;
    return overrides;
}

} // namespace

MeasurementSession::MeasurementSession(ResultOutput* resultOutput) : fake_(withResultOutput(resultOutput)) {
    // The stand-in's built-in devices, and no trace line written per call.
    qunsetenv("ADSAPI_SIM_CONFIG");
    qunsetenv("ADSAPI_SIM_TRACE");
}

MeasurementSession::~MeasurementSession() = default;

bool MeasurementSession::start(int frequency, long long amount, int decimals) {
    application_ = std::make_unique<Application>(fake_.platform());
    application_->start();
    const MainForm::Controls& c = application_->mainForm().controls();
    if (c.lstDevice->count() == 0) {
        std::fputs("the driver lists no board\n", stderr);
        return false;
    }
    testing::chooseItem(*c.lstDevice, 0);
    testing::setFields(c, QString::number(frequency), QString::number(amount), QString::number(decimals));
    c.cmdRun->click();
    if (!runForm() || !runForm()->isVisible()) {
        std::fputs("the measurement window did not open\n", stderr);
        for (const testing::ShownMessage& message : fake_.messages.shown)
            std::fprintf(stderr, "  box: %s\n", qPrintable(message.text));
        return false;
    }
    return true;
}

RunForm* MeasurementSession::runForm() {
    return application_ ? application_->mainForm().measurementStart().runForm() : nullptr;
}

long long MeasurementSession::counted() {
    RunForm* form = runForm();
    return form ? form->controls().Text_amount->text().toLongLong() : -1;
}

} // namespace kestrova::bench
