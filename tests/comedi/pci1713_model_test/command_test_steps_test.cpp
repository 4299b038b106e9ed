// The model's command test, step by step as adv_pci1710's: the triggers (1), their uniqueness
// (2), the arguments (3), the pacer's rounding (4) and the channel list (5).

#include "model_device.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace kestrova::testing::model {
namespace {

struct StepCase {
    const char* name;
    std::function<void(comedi_cmd&)> change;
    int step;                        // what comedi_command_test returns
    unsigned int comedi_cmd::*field; // the argument the test moves, if any
    unsigned int moved;              // ... and where it moves it
};

void noChange(comedi_cmd&) {}

const StepCase StepCases[] = {
    {"a valid command passes", noChange, 0, nullptr, 0},
    // Step 1: the card starts scans only after the last one and converts on its pacer or the
    // external line.
    {"internal start trigger", [](comedi_cmd& c) { c.start_src = TRIG_INT; }, 1, nullptr, 0},
    {"scan timer", [](comedi_cmd& c) { c.scan_begin_src = TRIG_TIMER; }, 1, nullptr, 0},
    {"conversions at once", [](comedi_cmd& c) { c.convert_src = TRIG_NOW; }, 1, nullptr, 0},
    // Step 2: one source each.
    {"two start sources", [](comedi_cmd& c) { c.start_src = TRIG_NOW | TRIG_EXT; }, 2, nullptr, 0},
    {"two stop sources", [](comedi_cmd& c) { c.stop_src = TRIG_COUNT | TRIG_NONE; }, 2, nullptr, 0},
    // Step 3: 10 us at the least; the scan is the channel list; a count of at least one.
    {"faster than 10 us", [](comedi_cmd& c) { c.convert_arg = 9999; }, 3, &comedi_cmd::convert_arg, 10000},
    {"start argument", [](comedi_cmd& c) { c.start_arg = 1; }, 3, &comedi_cmd::start_arg, 0},
    {"scan longer than the list", [](comedi_cmd& c) { c.scan_end_arg = 2; }, 3, &comedi_cmd::scan_end_arg, 1},
    {"count of none", [](comedi_cmd& c) { c.stop_arg = 0; }, 3, &comedi_cmd::stop_arg, 1},
    {"endless run with a count",
     [](comedi_cmd& c) {
         c.stop_src = TRIG_NONE;
         c.stop_arg = 5;
     },
     3, &comedi_cmd::stop_arg, 0},
    // Step 4: the 10 MHz 8254 cascade divides by a product of two counts from 2 to 65536.
    {"100 ns steps round to the nearest", [](comedi_cmd& c) { c.convert_arg = 12345; }, 4,
     &comedi_cmd::convert_arg, 12300},
    {"rounding up",
     [](comedi_cmd& c) {
         c.convert_arg = 12345;
         c.flags = CMDF_ROUND_UP;
     },
     4, &comedi_cmd::convert_arg, 12400},
    {"rounding down",
     [](comedi_cmd& c) {
         c.convert_arg = 12399;
         c.flags = CMDF_ROUND_DOWN;
     },
     4, &comedi_cmd::convert_arg, 12300},
    {"a prime count of 101 cannot be divided: up goes to 102",
     [](comedi_cmd& c) {
         c.convert_arg = 10050;
         c.flags = CMDF_ROUND_UP;
     },
     4, &comedi_cmd::convert_arg, 10200},
    {"an even split between 100 and 102 goes down", [](comedi_cmd& c) { c.convert_arg = 10100; }, 4,
     &comedi_cmd::convert_arg, 10000},
    {"one second needs no rounding", [](comedi_cmd& c) { c.convert_arg = 1000000000; }, 0, nullptr, 0},
    {"external conversions",
     [](comedi_cmd& c) {
         c.convert_src = TRIG_EXT;
         c.convert_arg = 0;
     },
     0, nullptr, 0},
};

class CommandTestSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(CommandTestSteps, EachStepRefusesWhatTheDriverRefuses) {
    const StepCase& row = GetParam();
    OpenDevice device(Mended);
    ASSERT_NE(device.get(), nullptr);
    Command command({{0}}, 10000, 10);
    row.change(command.cmd);
    EXPECT_EQ(comedi_command_test(device.get(), &command.cmd), row.step) << row.name;
    if (row.field != nullptr) {
        EXPECT_EQ(command.cmd.*row.field, row.moved) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Model, CommandTestSteps, ::testing::ValuesIn(StepCases),
                         [](const auto& info) { return caseName(info.param.name); });

// adv_pci1710 reads the channel list at step 5 without looking whether there is one: a kernel
// oops with the device's lock held. The model refuses and says so in the kernel's log.
TEST(CommandWithoutList, ReachingTheListStepIsRefusedLoudly) {
    OpenDevice device(Shipped);
    ASSERT_NE(device.get(), nullptr);
    KernelLog log;
    Command command({{0}}, 10000, 10);
    command.cmd.chanlist = nullptr;
    errno = 0;
    EXPECT_EQ(comedi_command_test(device.get(), &command.cmd), -1);
    EXPECT_EQ(errno, EFAULT);
    EXPECT_NE(log.since().find("pci1713_model: BUG: a command test without a channel list"),
              std::string::npos);
}

TEST(CommandWithoutList, APeriodToRoundStopsBeforeTheList) {
    OpenDevice device(Shipped);
    ASSERT_NE(device.get(), nullptr);
    KernelLog log;
    Command command({{0}}, 10050, 10);
    command.cmd.chanlist = nullptr;
    EXPECT_EQ(comedi_command_test(device.get(), &command.cmd), 4);
    EXPECT_EQ(log.since().find("pci1713_model: BUG:"), std::string::npos);
}

// comedi_get_cmd_generic_timed tests the command it builds before there is a list: a program
// that builds its command with it reaches the step.
TEST(CommandWithoutList, ComedilibsGenericTimedHelperReachesIt) {
    OpenDevice device(Shipped);
    ASSERT_NE(device.get(), nullptr);
    KernelLog log;
    comedi_cmd cmd{};
    EXPECT_EQ(comedi_get_cmd_generic_timed(device.get(), 0, &cmd, 1, 100000000), -1);
    EXPECT_NE(log.since().find("pci1713_model: BUG:"), std::string::npos);
}

} // namespace
} // namespace kestrova::testing::model
