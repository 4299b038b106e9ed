#pragma once

namespace kestrova {

class MainForm;
struct AppContext;

// "Запуск...": hands channel and gain to the card and passes control to the measurement window.
class MeasurementStart {
public:
    MeasurementStart(AppContext& context, MainForm& form) : context_(context), form_(form) {}

    void cmdRun_Click();

private:
    AppContext& context_;
    MainForm& form_;
};

} // namespace kestrova
