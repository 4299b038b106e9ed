#include "comedi_program.h"
#include "support/printing.h"
#include "support/program_snapshot.h"

#include <cerrno>
#include <functional>
#include <optional>

namespace kestrova::testing {
namespace {

using testing::PrintTo;

// The board list and the driver's calls are the fault table's (tests/faults): here they stay
// at their defaults.
using Snapshot = ProgramSnapshot;

class ProgramError;

struct ErrorCase {
    const char* fault;
    // The user's steps up to the one that the driver refuses, which comes last.
    std::function<void(ProgramError&)> steps;
    adsapi::Result code;
    const char* text; // comedi's own
    Snapshot after;
};

class ProgramError : public ComediProgram, public ::testing::WithParamInterface<ErrorCase> {
public:
    void startMeasurement() {
        chooseBoard(1);
        setFields(controls(), "10", "5", "3");
        controls().cmdRun->click();
        ASSERT_NE(runForm(), nullptr);
    }

    Snapshot snapshot() {
        const auto& c = controls();
        RunForm* window = runForm();
        const int lines =
            window
                ? static_cast<int>(resultBytes(QFileInfo(window->resultFilePath()).fileName()).count("\r\n"))
                : -1;
        return {.channels = static_cast<int>(c.lstChannel->count()),
                .ranges = static_cast<int>(c.lstVoltageRange->count()),
                .cmdRun = c.cmdRun->isEnabled(),
                .deviceIsOpen = form().deviceIsOpen,
                .mainVisible = form().isVisible(),
                .counter = counter(),
                .lines = lines,
                .resultFiles = static_cast<int>(resultFiles().size())};
    }

    // Re-attaches /dev/comedi0 when the test is over, for the tests after it.
    std::optional<DetachedForTheScope> detachedBoard;
};

const ErrorCase errorCases[] = {
    {"no board attached at the start",
     [](ProgramError& t) {
         t.detachedBoard.emplace(0);
         t.start();
     },
     113,
     "No board attached to /dev/comedi*: see lspci, modprobe adv_pci1710, dmesg",
     // The load stops at the list: nothing is disabled yet.
     {.cmdRun = true}},
    {"a device without its driver when it is chosen",
     [](ProgramError& t) {
         // Listed at start, then its driver goes: the open must say so.
         {
             const AttachedForTheScope listed(1);
             t.start();
         }
         ASSERT_EQ(t.controls().lstDevice->count(), 2);
         chooseItem(*t.controls().lstDevice, 1);
     },
     10000 + ENODEV,
     "No such device",
     {}},
    {"a channel the board lacks at the start",
     [](ProgramError& t) {
         t.start();
         t.chooseBoard(1);
         t.controls().lstChannel->addItem(QStringLiteral("Chan# 8"));
         chooseItem(*t.controls().lstChannel, 8);
         setFields(t.controls(), "10", "5", "3");
         t.controls().cmdRun->click();
     },
     10000 + 0x1004,
     "Invalid channel",
     {.channels = 9, .ranges = 2, .cmdRun = true, .deviceIsOpen = true}},
    {"the driver detached in the middle of a measurement",
     [](ProgramError& t) {
         TestBoard::setOutput(1, 2.5);
         t.start();
         t.startMeasurement();
         t.tick();
         t.tick();
         t.detachedBoard.emplace(0);
         t.tick();
     },
     10000 + ENODEV,
     "No such device",
     {.channels = 8,
      .ranges = 2,
      .cmdRun = true,
      .deviceIsOpen = true,
      .mainVisible = false,
      .counter = 2,
      .lines = 2,
      .resultFiles = 1}},
};

// The real driver's failure reaches the user as comedi's text in the "Error!!" box; the step
// stops there and nothing is counted that was not written.
TEST_P(ProgramError, ShowsComediTextAndCountsOnlyWhatWasWritten) {
    const ErrorCase& row = GetParam();
    row.steps(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(texts("Error!!"), QStringList{QString::fromLatin1(row.text)});
    EXPECT_EQ(state().lastDriverError, row.code);
    EXPECT_EQ(snapshot(), row.after);

    // A measurement still open goes on failing at each reading, counting nothing and showing
    // no second box for the same error, until the user leaves it; its file holds exactly the
    // lines counted.
    if (RunForm* window = runForm()) {
        tick();
        EXPECT_EQ(texts("Error!!").size(), 1);
        EXPECT_EQ(counter(), row.after.counter);
        const QString file = QFileInfo(window->resultFilePath()).fileName();
        window->controls().cmdExit->click();
        ASSERT_EQ(runForm(), nullptr);
        EXPECT_EQ(resultBytes(file).count("\r\n"), row.after.counter);
        EXPECT_EQ(resultBytes(file), "0.1;2.500\r\n0.2;2.500\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(RealDriver, ProgramError, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return caseName(info.param.fault); });

} // namespace
} // namespace kestrova::testing
