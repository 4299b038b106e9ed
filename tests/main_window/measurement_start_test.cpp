#include "core/shared_state.h"
#include "support/measurement_fixture.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace kestrova {
namespace {

using testing::MeasurementFixture;
using testing::SimDevice;
using testing::SimDriver;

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

TEST_F(MeasurementStart, NoVoltageRangeShowsTheFixedMessageAloneAndCallsNoDriver) {
    SimDevice noRanges = board();
    noRanges.gains.clear();
    startWithBoard(noRanges);
    controls().lstChannel->setCurrentRow(7);
    pressRun();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, NothingChosen);
    EXPECT_EQ(shown()[0].title, "Kestrova");
    EXPECT_TRUE(sim.traceOf("DRV_AIConfig").isEmpty());
    EXPECT_FALSE(runFormLoaded());
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(state().channelGainSelection.channel, 7); // written before the range was looked at
    EXPECT_FALSE(QFile::exists(resultPath("Result.csv")));
}

TEST_F(MeasurementStart, DriverErrorOfTheConfigurationKeepsTheMainWindow) {
    sim.failOn("DRV_AIConfig", 1, DriverFailure).errorMessage(DriverFailure, "Simulated refusal");
    startWithBoard();
    pressRun();

    ASSERT_EQ(sim.traceOf("DRV_AIConfig").size(), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Error!!");
    EXPECT_TRUE(shown()[0].text.startsWith("Simulated refusal"));
    EXPECT_FALSE(runFormLoaded());
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(QFile::exists(resultPath("Result.csv")));
}

TEST_F(MeasurementStart, EmptyChannelListPassesChannelMinusOneAndTheDriverDecides) {
    SimDevice noChannels = board();
    noChannels.channelCountA = 0;
    noChannels.channelCountB = 0;
    startWithBoard(noChannels);
    pressRun();

    const QStringList configs = sim.traceOf("DRV_AIConfig");
    ASSERT_EQ(configs.size(), 1);
    EXPECT_TRUE(configs[0].endsWith("channel=-1 gain=4")) << configs[0].toStdString();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Error!!");
    EXPECT_FALSE(runFormLoaded());
    EXPECT_TRUE(form().isVisible());
}

TEST_F(MeasurementStart, GainCodeOfAnEarlierStartStaysWhileABoardWithModulesIsChosen) {
    SimDevice withModules = board();
    withModules.number = 1;
    withModules.name = "ADAM-4000 COM1";
    withModules.subDeviceCount = 2;
    withModules.moduleNames = {"ADAM-4017", "ADAM-4018"};
    sim.devices({board(), withModules});
    start();
    ChoiceList* devices = controls().lstDevice;
    QTest::mouseClick(devices->viewport(), Qt::LeftButton, {},
                      devices->visualItemRect(devices->item(0)).center());
    controls().lstVoltageRange->setCurrentRow(3); // gain code 2
    pressRun();
    run().cmdExit->click();
    deleteUnloaded();
    shown().clear();

    QTest::mouseClick(devices->viewport(), Qt::LeftButton, {},
                      devices->visualItemRect(devices->item(1)).center());
    ASSERT_EQ(form().moduleCount, 2);
    ASSERT_TRUE(controls().cmdRun->isEnabled());
    pressRun();

    const QStringList configs = sim.traceOf("DRV_AIConfig");
    ASSERT_EQ(configs.size(), 2);
    EXPECT_TRUE(configs[1].endsWith("channel=-1 gain=2")) << configs[1].toStdString();
    // The stand-in refuses channel -1, which decides the start.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Error!!");
    EXPECT_FALSE(runFormLoaded());
}

// Texts the parameter fields never let through, set past their change handling.
struct ConversionCase {
    const char* fault;
    const char* frequency;
    const char* decimals;
    const char* report;
};

void PrintTo(const ConversionCase& row, std::ostream* out) {
    *out << row.fault;
}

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
    [](const ::testing::TestParamInfo<ConversionCase>& info) {
        std::string name = info.param.fault;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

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
