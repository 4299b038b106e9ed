#include "program_runs.h"
#include "support/program_snapshot.h"

#include <functional>

namespace kestrova {
namespace {

using testing::PrintTo;
using testing::ProgramRuns;

constexpr std::int32_t InjectedCode = 2001;
constexpr int Amount = 4;

using Snapshot = testing::ProgramSnapshot;

struct DriverFaultCase {
    const char* fault;
    const char* operation;
    int call;
    Snapshot after;
};

// The board's lists after a complete choice: 32 channels, 9 voltage ranges.
constexpr int Channels = 32;
constexpr int Ranges = 9;

// Each run of the program: start; choose the board with modules, the measurable board, the
// board with modules again and the measurable board again; two measurements of four readings
// (timed, timed, single, timed; then single, timed, timed, timed), each ended by the reading
// after the fourth; "Выход". Two runs make every call happen at least twice; a run that cannot
// get going (failed start) or whose exit failed is run once more.
// Calls per run: DRV_DeviceGetList, DRV_DeviceGetNumOfList, DRV_DeviceClose once;
// DRV_DeviceGetSubList, DRV_DeviceOpen, DRV_DeviceGetFeatures, DRV_AIGetConfig, DRV_AIConfig
// twice; DRV_AIVoltageIn ten times (five per measurement).
const DriverFaultCase driverFaultCases[] = {
    {"list fails at the first start", "DRV_DeviceGetList", 1, {.cmdRun = true}},
    {"list fails at the next start",
     "DRV_DeviceGetList",
     2,
     {.cmdRun = true, .openDevices = 1, .resultFiles = 2}},
    {"count fails at the first start", "DRV_DeviceGetNumOfList", 1, {.cmdRun = true}},
    {"count fails at the next start",
     "DRV_DeviceGetNumOfList",
     2,
     {.cmdRun = true, .openDevices = 1, .resultFiles = 2}},
    {"module list fails at the first choice", "DRV_DeviceGetSubList", 1, {.devices = 2}},
    {"module list fails after a complete choice",
     "DRV_DeviceGetSubList",
     2,
     {.devices = 2, .cmdRun = true, .deviceIsOpen = true, .openDevices = 1}},
    {"open fails at the first choice", "DRV_DeviceOpen", 1, {.devices = 2}},
    {"open fails after a good choice",
     "DRV_DeviceOpen",
     2,
     {.devices = 2, .cmdRun = true, .deviceIsOpen = true, .openDevices = 1}},
    {"features fail at the first choice",
     "DRV_DeviceGetFeatures",
     1,
     {.devices = 2, .deviceIsOpen = true, .openDevices = 1}},
    {"features fail after a good choice",
     "DRV_DeviceGetFeatures",
     2,
     {.devices = 2, .cmdRun = true, .deviceIsOpen = true, .openDevices = 2}},
    {"configuration read fails at the first choice",
     "DRV_AIGetConfig",
     1,
     {.devices = 2, .deviceIsOpen = true, .openDevices = 1}},
    {"configuration read fails after a good choice",
     "DRV_AIGetConfig",
     2,
     {.devices = 2, .cmdRun = true, .deviceIsOpen = true, .openDevices = 2}},
    {"channel setting fails at the first start of a measurement",
     "DRV_AIConfig",
     1,
     {.devices = 2,
      .channels = Channels,
      .ranges = Ranges,
      .cmdRun = true,
      .deviceIsOpen = true,
      .openDevices = 2}},
    {"channel setting fails after a complete measurement",
     "DRV_AIConfig",
     2,
     {.devices = 2,
      .channels = Channels,
      .ranges = Ranges,
      .cmdRun = true,
      .deviceIsOpen = true,
      .openDevices = 2,
      .resultFiles = 1}},
    {"first timed reading fails",
     "DRV_AIVoltageIn",
     1,
     {.devices = 2,
      .channels = Channels,
      .ranges = Ranges,
      .cmdRun = true,
      .deviceIsOpen = true,
      .openDevices = 2,
      .mainVisible = false,
      .counter = 0,
      .lines = 0,
      .resultFiles = 1}},
    {"third reading, a single one, fails",
     "DRV_AIVoltageIn",
     3,
     {.devices = 2,
      .channels = Channels,
      .ranges = Ranges,
      .cmdRun = true,
      .deviceIsOpen = true,
      .openDevices = 2,
      .mainVisible = false,
      .counter = 2,
      .lines = 2,
      .resultFiles = 1}},
    {"reading after the last counted one fails",
     "DRV_AIVoltageIn",
     5,
     {.devices = 2,
      .channels = Channels,
      .ranges = Ranges,
      .cmdRun = true,
      .deviceIsOpen = true,
      .openDevices = 2,
      .mainVisible = false,
      .counter = 4,
      .lines = 4,
      .resultFiles = 1}},
    {"first single reading of the next measurement fails",
     "DRV_AIVoltageIn",
     6,
     {.devices = 2,
      .channels = Channels,
      .ranges = Ranges,
      .cmdRun = true,
      .deviceIsOpen = true,
      .openDevices = 2,
      .mainVisible = false,
      .counter = 0,
      .lines = 0,
      .resultFiles = 2}},
    {"close fails at the first exit",
     "DRV_DeviceClose",
     1,
     {.devices = 2,
      .channels = Channels,
      .ranges = Ranges,
      .cmdRun = true,
      .deviceIsOpen = true,
      .openDevices = 2,
      .mainVisible = false,
      .resultFiles = 2}},
    {"close fails at the next exit",
     "DRV_DeviceClose",
     2,
     {.devices = 2,
      .channels = Channels,
      .ranges = Ranges,
      .cmdRun = true,
      .deviceIsOpen = true,
      .openDevices = 3,
      .mainVisible = false,
      .resultFiles = 4}},
};

class DriverFault : public ProgramRuns, public ::testing::WithParamInterface<DriverFaultCase> {
protected:
    enum class Outcome { Done, Refused };

    QString injectedText() const { return QString::fromLatin1(GetParam().operation) + " refused"; }

    int openDevices() const {
        int open = 0;
        for (const QString& line : sim.traceLines()) {
            if (line.startsWith("DRV_DeviceOpen ") && line.endsWith(" result=0"))
                ++open;
            if (line.startsWith("DRV_DeviceClose ") && line.endsWith(" result=0"))
                --open;
        }
        return open;
    }

    Snapshot snapshot() {
        const auto& c = controls();
        return {c.lstDevice->count(),
                c.lstModule->count(),
                c.lstChannel->count(),
                c.lstVoltageRange->count(),
                c.cmdRun->isEnabled(),
                form().deviceIsOpen,
                openDevices(),
                form().isVisible(),
                counter(),
                linesOfOpenFile(),
                static_cast<int>(resultFiles().size())};
    }

    // Runs one step; when it raised the driver's box, checks that box, that the failing call
    // was the step's last, and what the program holds then, once per test, and says so.
    Outcome step(const std::function<void()>& action) {
        const qsizetype boxesBefore = texts("Error!!").size();
        const qsizetype callsBefore = sim.trace().size();
        action();
        const QStringList errors = texts("Error!!").mid(boxesBefore);
        if (errors.isEmpty())
            return Outcome::Done;
        EXPECT_EQ(errors, QStringList{injectedText()});
        EXPECT_EQ(state().lastDriverError, InjectedCode);
        // Apart from fetching its text, no call follows the failing one.
        QStringList calls = sim.trace().mid(callsBefore);
        calls.removeAll(QStringLiteral("DRV_GetAddress"));
        EXPECT_TRUE(calls.size() >= 2 && calls.last().startsWith("DRV_GetErrorMessage") &&
                    calls[calls.size() - 2].startsWith(QLatin1StringView(GetParam().operation)))
            << calls.join(" | ").toStdString();
        EXPECT_FALSE(faultSeen_) << "a second driver error";
        faultSeen_ = true;
        EXPECT_EQ(snapshot(), GetParam().after);
        return Outcome::Refused;
    }
    // A step that the user repeats until it works; the fault strikes once.
    void stepUntilDone(const std::function<void()>& action) {
        if (step(action) == Outcome::Refused) {
            EXPECT_EQ(step(action), Outcome::Done) << "the repeated step failed again";
        }
    }

    void measure(const char* readings) {
        stepUntilDone([&] {
            controls().cmdRun->click();
            ASSERT_TRUE(runForm() || form().isVisible());
        });
        ASSERT_NE(runForm(), nullptr);
        measured_ << runForm()->resultFilePath();
        for (int logged = 1; logged <= Amount; ++logged) {
            const bool single = readings[logged - 1] == 'S';
            stepUntilDone([&] { single ? singleReading() : tick(); });
            EXPECT_EQ(counter(), logged);
        }
        // The reading after the fourth ends the measurement.
        stepUntilDone([&] { tick(); });
        ASSERT_EQ(runForm(), nullptr);
        deleteUnloaded();
    }

    // One start of the program to its exit; false when it could not get going or its exit
    // reported an error, so that the run does not count.
    bool runOnce(bool first) {
        if (step([&] { first ? start() : startAgain(); }) == Outcome::Refused) {
            form().close();
            return false;
        }
        setFields("10", QString::number(Amount), "2");
        stepUntilDone([&] { choose(1); });
        stepUntilDone([&] { choose(0); });
        stepUntilDone([&] { choose(1); });
        stepUntilDone([&] { choose(0); });
        measure("TTST");
        measure("STTT");
        const bool exited = step([&] { controls().cmdExit->click(); }) == Outcome::Done;
        EXPECT_FALSE(form().isVisible()) << "the main window stays after \"Выход\"";
        return exited;
    }

    QStringList measured_;
    bool faultSeen_ = false;
};

// A driver error shows the driver's text, leaves what was done before the failing call, and
// the user gets a complete measurement by repeating the step (or starting the program again).
TEST_P(DriverFault, IsReportedLeavesTheStateAsDescribedAndTheProgramGoesOn) {
    const DriverFaultCase& row = GetParam();
    sim.devices({board(), boardWithModules()})
        .failOn(QString::fromLatin1(row.operation), row.call, InjectedCode)
        .errorMessage(InjectedCode, injectedText().toLatin1());

    int completeRuns = 0;
    for (int run = 0; run < 3 && completeRuns < 2 && !HasFatalFailure(); ++run)
        completeRuns += runOnce(run == 0) ? 1 : 0;
    EXPECT_EQ(completeRuns, 2);
    EXPECT_TRUE(faultSeen_) << "the injected failure was never reported";

    // Every measurement holds its four lines, and only the driver's box and the saved-file
    // messages were shown: nothing counted is missing, nothing failed unexpectedly.
    ASSERT_GE(measured_.size(), 4);
    const QByteArray timedFirst = "0.1;1.25\r\n0.2;1.25\r\n0;1.25\r\n0.3;1.25\r\n";
    const QByteArray singleFirst = "0;1.25\r\n0.1;1.25\r\n0.2;1.25\r\n0.3;1.25\r\n";
    QStringList saved;
    for (qsizetype i = 0; i < measured_.size(); ++i) {
        EXPECT_EQ(bytesOf(measured_[i]), i % 2 == 0 ? timedFirst : singleFirst) << measured_[i].toStdString();
        saved << QStringLiteral("Измерения сохранены в файле ") + measured_[i] + u'.';
    }
    EXPECT_EQ(texts("Kestrova"), saved);
    EXPECT_EQ(texts("Error!!").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, DriverFault, ::testing::ValuesIn(driverFaultCases),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

class DriverErrorBox;

// Where each procedure shows the "Error!!" box: the failing call, the steps that reach it after
// the start, and the line of the box, which a failure while the box is up quotes (the line
// before it fetches the driver's text, the one before that tests the result).
struct DriverErrorBoxCase {
    const char* step;
    const char* operation;
    std::function<void(DriverErrorBox&)> reach;
    const char* procedure;
    int line;
};

void PrintTo(const DriverErrorBoxCase& row, std::ostream* out) {
    *out << row.step;
}

class DriverErrorBox : public ProgramRuns, public ::testing::WithParamInterface<DriverErrorBoxCase> {
public:
    void chooseBoard() { choose(0); }
    void chooseBoardWithModules() { choose(1); }
    void startMeasurement() {
        choose(0);
        controls().cmdRun->click();
    }
    void timedReading() {
        startMeasurement();
        ASSERT_NE(runForm(), nullptr);
        tick();
    }
    void oneReading() {
        startMeasurement();
        ASSERT_NE(runForm(), nullptr);
        singleReading();
    }
    void exitProgram() {
        choose(0);
        controls().cmdExit->click();
    }
};

const DriverErrorBoxCase driverErrorBoxCases[] = {
    {"device list at start", "DRV_DeviceGetList", [](DriverErrorBox&) {}, "Form_Load", 12},
    {"device count at start", "DRV_DeviceGetNumOfList", [](DriverErrorBox&) {}, "Form_Load", 18},
    {"module list", "DRV_DeviceGetSubList", &DriverErrorBox::chooseBoardWithModules, "lstDevice_Click", 36},
    {"open", "DRV_DeviceOpen", &DriverErrorBox::chooseBoard, "lstDevice_Click", 54},
    {"features", "DRV_DeviceGetFeatures", &DriverErrorBox::chooseBoard, "lstDevice_Click", 63},
    {"configuration read", "DRV_AIGetConfig", &DriverErrorBox::chooseBoard, "lstDevice_Click", 70},
    {"channel setting", "DRV_AIConfig", &DriverErrorBox::startMeasurement, "cmdRun_Click", 17},
    {"timed reading", "DRV_AIVoltageIn", &DriverErrorBox::timedReading, "tmrRead_Timer", 10},
    {"single reading", "DRV_AIVoltageIn", &DriverErrorBox::oneReading, "cmdRead_Click", 11},
    {"close at exit", "DRV_DeviceClose", &DriverErrorBox::exitProgram, "cmdExit_Click", 6},
};

// The box is one step of its procedure: a failure while it is up (a window that refuses it)
// ends the procedure with one report at the box's own line.
TEST_P(DriverErrorBox, ThatFailsIsReportedAtItsOwnLine) {
    const DriverErrorBoxCase& row = GetParam();
    sim.failOn(QString::fromLatin1(row.operation), 1, InjectedCode);
    fake.messages.onShow = [](const testing::ShownMessage& box) {
        if (box.title == QStringLiteral("Error!!"))
            throw Failure::invalidPropertyValue();
    };
    sim.devices({board(), boardWithModules()});
    start();
    setFields("10", "4", "2");
    row.reach(*this);
    const QString report =
        Reports::failureText(QString::fromLatin1(row.procedure), Failure::InvalidPropertyValue,
                             Failure::invalidPropertyValue().description(), row.line);
    EXPECT_EQ(texts("Error!!").size(), 1);
    EXPECT_EQ(texts("Kestrova"), QStringList{report});
}

INSTANTIATE_TEST_SUITE_P(EveryProcedure, DriverErrorBox, ::testing::ValuesIn(driverErrorBoxCases),
                         [](const auto& info) { return testing::caseName(info.param.step); });

} // namespace
} // namespace kestrova
