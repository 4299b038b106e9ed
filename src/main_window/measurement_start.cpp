/*
 * Carries out the start command as one trapped sequence: list choices go into the shared state,
 * the driver is configured from them, and only then is the measurement window loaded, given the
 * frequency and shown. A driver error ends the sequence before that window is touched. The
 * decimals field becomes a reading format in the shared state, and the start window is hidden
 * last, so an earlier failure leaves it open.
 */
#include "measurement_start.h"

#include "core/reports.h"
#include "core/shared_state.h"
#include "core/trap.h"
#include "driver/adsapi.h"
#include "main_form.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "run_window/run_form.h"
#include "widgets/choice_list.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <limits>
#include <optional>

namespace kestrova {
namespace {

const QString NothingChosenMessage =
    QStringLiteral("Ошибка. Не выбрана плата, модуль, канал или диапазон напряжения.");

const QString ReadingFormatStem = QStringLiteral("###0.");

// The index of the selected item, -1 when no item is selected.
std::int16_t selectedIndex(const ChoiceList& list) {
    // A list can have a current item that is not selected, so both are checked.
    const QListWidgetItem* item = list.currentItem();
    return item && item->isSelected() ? static_cast<std::int16_t>(list.row(item)) : std::int16_t{-1};
}

} // namespace

MeasurementStart::MeasurementStart(AppContext& context, MainForm& form) : context_(context), form_(form) {}

MeasurementStart::~MeasurementStart() {
    // The pointer turns null if the window was destroyed elsewhere, and deleting null does
    // nothing.
    delete runForm_.data();
}

RunForm* MeasurementStart::runForm() const {
    // A window object that exists but is not loaded counts as absent, so loadedRunForm() makes a
    // new one.
    return runForm_ && runForm_->isLoaded() ? runForm_.data() : nullptr;
}

RunForm& MeasurementStart::loadedRunForm() {
    if (RunForm* loaded = runForm())
        return *loaded;
    runForm_ = new RunForm(context_, form_);
    return *runForm_;
}

// The line numbers skip the lines without a step of their own (see Trap::at).
void MeasurementStart::cmdRun_Click() {
    SharedState& state = context_.state;
    Reports& reports = context_.reports;
    const MainForm::Controls& c = form_.controls();
    const RegionalFormat& regional = context_.platform.regional;
    // The measurement window handles no tick until this start has shown it or failed.
    std::optional<RunForm::TickHold> holdTicks;

    const auto nothingChosen = [&](const Failure& failure) {
        // Only a subscript failure gets this message; for any other, false is returned and nothing
        // is shown here.
        if (failure.number() != Failure::SubscriptOutOfRange)
            return false;
        reports.message(NothingChosenMessage);
        return true;
    };

    trapped(
        reports, "cmdRun_Click",
        [&](Trap& t) {
            t.at(8);
            const std::int16_t range = selectedIndex(*c.lstVoltageRange);
            t.at(10);
            state.channelGainSelection.channel = selectedIndex(*c.lstChannel);
            t.at(11);
            if (form_.moduleCount == 0) {
                t.at(12);
                // With nothing selected range is -1, which is refused here before it can index
                // gainList.
                if (range < 0 || range >= adsapi::GainListSize)
                    throw Failure::subscriptOutOfRange();
                state.channelGainSelection.gainCode = state.featureBlock.gainList[range].gainCode;
            }
            t.at(14);
            state.lastDriverError =
                context_.driver.aiConfig(state.activeDeviceHandle, &state.channelGainSelection);
            if (reports.driverErrorReported(t, 15))
                return;

            t.at(20);
            RunForm& runForm = loadedRunForm();
            // The hold is declared outside the trapped steps, so it lasts until cmdRun_Click
            // returns, even when a later step fails.
            holdTicks.emplace(runForm);
            const std::int16_t frequency = numbers::toInt16(c.Text_frequency->text(), regional);
            QScrollBar& hscrlFreq = *runForm.controls().hscrlFreq;
            // QScrollBar would silently clamp a value outside its range, so it is refused first.
            if (frequency < hscrlFreq.minimum() || frequency > hscrlFreq.maximum())
                throw Failure::invalidPropertyValue();
            hscrlFreq.setValue(frequency);

            t.at(21);
            state.readingFormat = ReadingFormatStem;
            t.at(22);
            const std::int16_t decimals = numbers::toInt16(c.Text_comma->text(), regional);
            // One zero per decimal place: 3 gives "###0.000", while 0 leaves "###0.".
            for (std::int16_t j = 1; j <= decimals;) {
                t.at(23);
                state.readingFormat += u'0';
                t.at(24);
                // Incrementing past 32767 would wrap to a negative number and the loop would never
                // end.
                if (j == std::numeric_limits<std::int16_t>::max())
                    throw Failure::overflow();
                ++j;
            }

            t.at(25);
            runForm.show();
            t.at(26);
            runForm.activateWindow();
            runForm.controls().cmdRead->setFocus();
            t.at(27);
            form_.hide();
        },
        nothingChosen);
}

} // namespace kestrova
