#include "core/shared_state.h"
#include "support/measurement_fixture.h"
#include "support/printing.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace kestrova {
namespace {

using testing::MeasurementFixture;
using testing::PrintTo;
using testing::SimDevice;

const QString NothingChosen =
    QStringLiteral("Ошибка. Не выбрана плата, модуль, канал или диапазон напряжения.");
constexpr std::int32_t DriverFailure = 31000;

class MeasurementStart : public MeasurementFixture {};

TEST_F(MeasurementStart, ConfiguresTheCardOpensTheWindowAndHidesTheMainWindow) {
    startWithBoard();
    controls().lstChannel->setCurrentRow(5);
    controls().lstVoltageRange->setCurrentRow(2); // gain code 1 on the measurable board
    setFields("3", "60", "2");
    pressRun();

    EXPECT_TRUE(shown().empty()) << shownTexts().join(" | ").toStdString();
    EXPECT_EQ(sim.traceOf("DRV_AIConfig").size(), 1);
    EXPECT_TRUE(sim.traceOf("DRV_AIConfig").value(0).endsWith("channel=5 gain=1"))
        << sim.traceOf("DRV_AIConfig").value(0).toStdString();
    EXPECT_EQ(state().channelGainSelection.channel, 5);
    EXPECT_EQ(state().channelGainSelection.gainCode, 1);
    EXPECT_EQ(state().readingFormat, "###0.00");

    ASSERT_TRUE(runFormLoaded());
    EXPECT_TRUE(runForm().isVisible());
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(runForm().focusWidget(), run().cmdRead);
    EXPECT_EQ(run().hscrlFreq->value(), 3);
    EXPECT_EQ(run().txtSample->text(), "3");
    EXPECT_EQ(run().tmrRead->interval(), 333);
    EXPECT_TRUE(run().tmrRead->isTicking());
    EXPECT_EQ(runForm().resultFilePath(), resultPath("Result.csv"));
    EXPECT_EQ(resultBytes(), QByteArray());
}

TEST_F(MeasurementStart, ReadingFormatIsBuiltAnewForEachStart) {
    startWithBoard();
    const struct {
        const char* decimals;
        const char* format;
    } cases[] = {
        {"9", "###0.000000000"},
        {"0", "###0."}, // the point stays, and nothing of the nine zeros before
        {"1", "###0.0"},
    };
    for (const auto& row : cases) {
        setFields("10", "60", "1");
        // 0 is below what the field lets through; a start still builds the format from it.
        const QSignalBlocker blocker(controls().Text_comma);
        controls().Text_comma->setText(row.decimals);
        pressRun();
        EXPECT_EQ(state().readingFormat, row.format) << row.decimals;
        run().cmdExit->click();
        deleteUnloaded();
    }
}

// A start that is refused before the window loads: one box, no result file, the main window
// stays. A driver error of the configuration itself is the driver fault table's.
class RefusedStart;

struct RefusedStartCase {
    const char* name;
    void (RefusedStart::*prepare)(); // starts the program and chooses
    QString title;
    QString text;       // empty: the driver's text, whatever it is
    const char* config; // how the channel setting ends; none: no channel setting
    int channel;        // the channel noted for the start
};

class RefusedStart : public MeasurementStart, public ::testing::WithParamInterface<RefusedStartCase> {
public:
    void boardWithoutRanges() {
        SimDevice noRanges = board();
        noRanges.gains.clear();
        startWithBoard(noRanges);
        controls().lstChannel->setCurrentRow(7);
    }
    void boardWithoutChannels() {
        SimDevice noChannels = board();
        noChannels.channelCountA = 0;
        noChannels.channelCountB = 0;
        startWithBoard(noChannels);
    }
    // A measurement with gain code 2, then the board with modules chosen.
    void measurementThenBoardWithModules() {
        SimDevice withModules = board();
        withModules.number = 1;
        withModules.name = "ADAM-4000 COM1";
        withModules.subDeviceCount = 2;
        withModules.moduleNames = {"ADAM-4017", "ADAM-4018"};
        sim.devices({board(), withModules});
        start();
        testing::chooseItem(*controls().lstDevice, 0);
        controls().lstVoltageRange->setCurrentRow(3);
        pressRun();
        run().cmdExit->click();
        deleteUnloaded();
        shown().clear();
        testing::chooseItem(*controls().lstDevice, 1);
        ASSERT_EQ(form().moduleCount, 2);
        ASSERT_TRUE(controls().cmdRun->isEnabled());
    }
};

TEST_P(RefusedStart, ShowsOneBoxAndKeepsTheMainWindow) {
    const RefusedStartCase& row = GetParam();
    (this->*row.prepare)();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList filesBefore = QDir(fake.programDirectory()).entryList({"Result*.csv"});
    const qsizetype configsBefore = sim.traceOf("DRV_AIConfig").size();
    pressRun();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, row.title);
    if (!row.text.isEmpty()) {
        EXPECT_EQ(shown()[0].text, row.text);
    }
    const QStringList configs = sim.traceOf("DRV_AIConfig").mid(configsBefore);
    if (row.config) {
        ASSERT_EQ(configs.size(), 1);
        EXPECT_TRUE(configs[0].endsWith(QLatin1StringView(row.config))) << configs[0].toStdString();
    } else {
        EXPECT_TRUE(configs.isEmpty());
    }
    EXPECT_EQ(state().channelGainSelection.channel, row.channel);
    EXPECT_FALSE(runFormLoaded());
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(QDir(fake.programDirectory()).entryList({"Result*.csv"}), filesBefore);
}

const RefusedStartCase refusedStarts[] = {
    // The channel is noted before the range is looked at.
    {"NoVoltageRangeShowsTheFixedMessageAndCallsNoDriver", &RefusedStart::boardWithoutRanges, "Kestrova",
     NothingChosen, nullptr, 7},
    // Channel -1 goes to the card, and the stand-in refuses it, as a card would.
    {"EmptyChannelListPassesChannelMinusOneAndTheDriverDecides",
     &RefusedStart::boardWithoutChannels,
     "Error!!",
     {},
     "channel=-1 gain=4",
     -1},
    {"GainCodeOfAnEarlierStartStaysWhileABoardWithModulesIsChosen",
     &RefusedStart::measurementThenBoardWithModules,
     "Error!!",
     {},
     "channel=-1 gain=2",
     -1},
};

INSTANTIATE_TEST_SUITE_P(Starts, RefusedStart, ::testing::ValuesIn(refusedStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts the parameter fields never let through, set past their change handling.
struct ConversionCase {
    const char* fault;
    const char* frequency;
    const char* decimals;
    const char* report;
};

class FailingConversion : public MeasurementStart, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(FailingConversion, LeavesTheWindowLoadedButNotShown) {
    const ConversionCase& row = GetParam();
    startWithBoard();
    {
        const QSignalBlocker frequency(controls().Text_frequency);
        const QSignalBlocker decimals(controls().Text_comma);
        controls().Text_frequency->setText(row.frequency);
        controls().Text_comma->setText(row.decimals);
    }
    // Ticks that fall into the report box are held back: the start has not finished.
    fake.messages.onShow = [this](const testing::ShownMessage&) {
        tick();
        secondsTick();
    };
    pressRun();

    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(row.report)});
    ASSERT_TRUE(runFormLoaded());
    EXPECT_FALSE(runForm().isVisible());
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(sim.traceOf("DRV_AIConfig").size(), 1);
    EXPECT_TRUE(sim.traceOf("DRV_AIVoltageIn").isEmpty());
    EXPECT_EQ(run().Timer_seconds->tag(), "0");
    EXPECT_TRUE(QFile::exists(resultPath("Result.csv")));

    // The next start uses the window that is already loaded, with its file.
    fake.messages.onShow = nullptr;
    shown().clear();
    setFields("5", "60", "3");
    pressRun();
    EXPECT_TRUE(shown().empty()) << shownTexts().join(" | ").toStdString();
    EXPECT_TRUE(runForm().isVisible());
    EXPECT_EQ(runForm().resultFilePath(), resultPath("Result.csv"));
    EXPECT_EQ(run().tmrRead->interval(), 200);
    EXPECT_FALSE(QFile::exists(resultPath("Result_1.csv")));
}

INSTANTIATE_TEST_SUITE_P(
    Lines20And22, FailingConversion,
    ::testing::Values(ConversionCase{"frequency not a number", "abc", "3",
                                     "Ошибка функции cmdRun_Click №13, 'Type mismatch', строка 20"},
                      ConversionCase{"frequency beyond 16 bits", "40000", "3",
                                     "Ошибка функции cmdRun_Click №6, 'Overflow', строка 20"},
                      ConversionCase{"frequency above the scroll bar's range", "11", "3",
                                     "Ошибка функции cmdRun_Click №380, 'Invalid property value', строка 20"},
                      ConversionCase{"frequency below the scroll bar's range", "-1", "3",
                                     "Ошибка функции cmdRun_Click №380, 'Invalid property value', строка 20"},
                      ConversionCase{"decimals not a number", "3", "x",
                                     "Ошибка функции cmdRun_Click №13, 'Type mismatch', строка 22"},
                      ConversionCase{"decimals beyond 16 bits", "3", "70000",
                                     "Ошибка функции cmdRun_Click №6, 'Overflow', строка 22"}),
    [](const auto& info) { return testing::caseName(info.param.fault); });

TEST_F(MeasurementStart, ALoadedHiddenWindowEndsAtItsFirstTick) {
    startWithBoard();
    {
        const QSignalBlocker blocker(controls().Text_comma);
        controls().Text_comma->setText("x");
    }
    pressRun();
    shown().clear();

    // The stop test finds the window not shown, so the reading ends the measurement unlogged.
    tick();
    EXPECT_EQ(shownTexts(), QStringList{savedMessage(resultPath("Result.csv"))});
    EXPECT_FALSE(runFormLoaded());
    EXPECT_EQ(resultBytes(), QByteArray());
    EXPECT_TRUE(form().isVisible());
}

} // namespace
} // namespace kestrova
