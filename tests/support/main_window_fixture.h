#pragma once

#include "app/application.h"
#include "core/shared_state.h"
#include "fake_platform.h"
#include "main_window/main_form.h"
#include "sim_driver.h"

#include <gtest/gtest.h>
#include <memory>

namespace kestrova::testing {

// A whole program over the stand-in driver and recorded platform services. Configure `sim`
// (and the platform) before calling start().
class MainWindowFixture : public ::testing::Test {
protected:
    void start() {
        sim.apply();
        application = std::make_unique<Application>(fake.platform());
        application->start();
    }

    MainForm& form() { return application->mainForm(); }
    const MainForm::Controls& controls() { return form().controls(); }
    SharedState& state() { return application->state(); }
    std::vector<ShownMessage>& shown() { return fake.messages.shown; }

    FakePlatform fake;
    SimDriver sim;
    std::unique_ptr<Application> application;
};

} // namespace kestrova::testing
