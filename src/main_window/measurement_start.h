#pragma once

#include <QPointer>

namespace kestrova {

class MainForm;
class RunForm;
struct AppContext;

// "Запуск...": hands channel and gain to the card and passes control to the measurement window.
class MeasurementStart {
public:
    MeasurementStart(AppContext& context, MainForm& form);
    ~MeasurementStart();
    MeasurementStart(const MeasurementStart&) = delete;
    MeasurementStart& operator=(const MeasurementStart&) = delete;

    void cmdRun_Click();

    // The measurement window while it is loaded, else null.
    RunForm* runForm() const;

private:
    // The first use of the measurement window loads it.
    RunForm& loadedRunForm();

    AppContext& context_;
    MainForm& form_;
    QPointer<RunForm> runForm_;
};

} // namespace kestrova
