#pragma once

#include "app/application.h"
#include "run_window/run_form.h"
#include "support/fake_platform.h"

#include <memory>

namespace kestrova::bench {

// The whole program on the stand-in driver's built-in devices (no trace, no configuration
// file), in a fresh program directory, with message boxes answered at once. start() goes the
// user's way: the PCI-1713 chosen in the device list, the three fields typed, "Запуск..." pressed.
class MeasurementSession {
public:
    // `resultOutput` replaces the real result output when given; it must outlive the session.
    explicit MeasurementSession(ResultOutput* resultOutput = nullptr);
    ~MeasurementSession();

    // False (with the reason on standard error) when no measurement window came up.
    bool start(int frequency, long long amount, int decimals);

    // The measurement window while it is loaded, else null.
    RunForm* runForm();
    // The readings counted so far, as the measurement window's counter shows them.
    long long counted();
    AppContext& context() { return application_->context(); }
    QString programFile(const QString& name) const { return fake_.programFile(name); }

private:
    testing::FakePlatform fake_;
    std::unique_ptr<Application> application_;
};

} // namespace kestrova::bench
