#include "comedi_program.h"

#include <QTest>
#include <gmock/gmock.h>

namespace kestrova::testing {
namespace {

using ::testing::ElementsAre;

using ComediMeasurement = ComediProgram;

// Five lines of `value` at 10 readings per second.
QByteArray fiveReadings(const char* value) {
    QByteArray lines;
    for (const char* time : {"0.1", "0.2", "0.3", "0.4", "0.5"})
        lines += QByteArray(time) + ';' + value + "\r\n";
    return lines;
}

// On its real timers, the program measures the voltages set on the test board's outputs 1 and 2
// into one new result file each.
TEST_F(ComediMeasurement, LogsTheVoltageOfEachChosenChannelIntoItsOwnFile) {
    TestBoard::setOutput(1, 2.5);
    TestBoard::setOutput(2, -1.25);
    start();
    EXPECT_THAT(itemsOf(*controls().lstDevice), ElementsAre("comedi_test /dev/comedi0"));
    chooseItem(*controls().lstDevice, 0);
    EXPECT_THAT(itemsOf(*controls().lstChannel), ElementsAre("Chan# 0", "Chan# 1", "Chan# 2", "Chan# 3",
                                                             "Chan# 4", "Chan# 5", "Chan# 6", "Chan# 7"));
    EXPECT_THAT(itemsOf(*controls().lstVoltageRange),
                ElementsAre(QStringLiteral("±10 V"), QStringLiteral("±5 V")));
    setFields(controls(), "10", "5", "3");

    const struct {
        int channel;
        const char* file;
        const char* value;
    } measurements[] = {{1, "Result.csv", "2.500"}, {2, "Result_1.csv", "-1.250"}};
    QStringList saved;
    for (const auto& measurement : measurements) {
        chooseItem(*controls().lstChannel, measurement.channel);
        chooseItem(*controls().lstVoltageRange, 0);
        controls().cmdRun->click();
        ASSERT_NE(runForm(), nullptr) << measurement.file;
        ASSERT_TRUE(QTest::qWaitFor([&] { return runForm() == nullptr; }, 20000)) << measurement.file;
        deleteUnloaded();
        EXPECT_EQ(resultBytes(measurement.file), fiveReadings(measurement.value)) << measurement.file;
        saved << QStringLiteral("Измерения сохранены в файле ") + fake.programFile(measurement.file) + u'.';
    }
    EXPECT_EQ(resultFiles(), QStringList({"Result.csv", "Result_1.csv"}));
    EXPECT_EQ(texts("Kestrova"), saved);
    EXPECT_THAT(texts("Error!!"), ElementsAre());
}

// One step of 20 V / 65535 is 0.31 mV: with 4 decimals 2.5 V shows as 2.4999 and -1.25 V as
// -1.2499, the codes next to them; a changed output shows in the very next line.
TEST_F(ComediMeasurement, ShowsAChangedInputInTheNextLineWithoutRoundingAStepAway) {
    TestBoard::setOutput(1, 2.5);
    start();
    chooseBoard(1);
    setFields(controls(), "10", "4", "4");
    controls().cmdRun->click();
    ASSERT_NE(runForm(), nullptr);
    tick();
    tick();
    EXPECT_EQ(runForm()->controls().txtVoltRead->text(), "2.4999");
    TestBoard::setOutput(1, -1.25);
    tick();
    EXPECT_EQ(runForm()->controls().txtVoltRead->text(), "-1.2499");
    tick();
    tick();
    ASSERT_EQ(runForm(), nullptr);
    EXPECT_EQ(resultBytes("Result.csv"), "0.1;2.4999\r\n0.2;2.4999\r\n0.3;-1.2499\r\n0.4;-1.2499\r\n");
    EXPECT_THAT(texts("Error!!"), ElementsAre());
}

} // namespace
} // namespace kestrova::testing
