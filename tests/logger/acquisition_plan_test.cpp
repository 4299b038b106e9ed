#include "acquisition_plan.h"
#include "command_line.h"
#include "log_error.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace kestrova::logger {
namespace {

// The stand-in's PCI-1713: gain codes that are not the list places.
Board pci1713() {
    Board board;
    board.number = 0;
    board.name = QStringLiteral("PCI-1713 I/O=E800H");
    board.channelCount = 32;
    board.ranges = {{4, QStringLiteral("±10 V")},
                    {0, QStringLiteral("±5 V")},
                    {1, QStringLiteral("±2.5 V")},
                    {16, QStringLiteral("0-10 V")},
                    {17, QStringLiteral("0-5 V")}};
    return board;
}

LogOptions options(std::vector<const char*> args) {
    args.insert(args.begin(), "kestrova-log");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(RangeChoice, LabelsMatchWhateverBlanksCaseAndPlusMinusSpelling) {
    const struct {
        const char* choice;
        std::optional<std::size_t> place;
    } rows[] = {
        {"±10V", 0},  {"±10 V", 0},        {"+-10V", 0},          {"+/-10 v", 0},        {" ± 5 v ", 1},
        {"±2,5V", 2}, {"0-5V", 4},         {"0-5 v", 4},          {"0-10V", 3},          {"0", 0},
        {"4", 4},     {"5", std::nullopt}, {"±1V", std::nullopt}, {"10V", std::nullopt},
    };
    const Board board = pci1713();
    for (const auto& row : rows)
        EXPECT_EQ(findRange(board, QString::fromUtf8(row.choice)), row.place) << row.choice;
}

TEST(AcquisitionPlanTest, ChannelsGetTheirGainCodesAndColumnsTheirNames) {
    const AcquisitionPlan plan =
        planAcquisition(options({"-c", "0,2,5", "-r", "0:+-5V,2:0-5V,5:±5v", "--scale", "2:50:0:°C",
                                 "--keep-volts", "--start-when", "2:rising:20", "--name", "2:Печь"}),
                        pci1713());
    ASSERT_EQ(plan.channels.size(), 3u);
    EXPECT_EQ(plan.channels[0].channel, 0);
    EXPECT_EQ(plan.channels[0].gainCode, 0);
    EXPECT_EQ(plan.channels[1].channel, 2);
    EXPECT_EQ(plan.channels[1].gainCode, 17);
    EXPECT_EQ(plan.channels[2].gainCode, 0);
    EXPECT_EQ(plan.columnNames, (QStringList{"Канал 0 [±5 V] (В)", "Канал 2 «Печь» [0-5 V] (°C)",
                                             "Канал 2 «Печь» [0-5 V] (В)", "Канал 5 [±5 V] (В)"}));
    ASSERT_EQ(plan.columns.size(), 4u);
    EXPECT_TRUE(plan.columns[1].scaled);
    EXPECT_EQ(plan.columns[1].valueIndex, 1);
    EXPECT_EQ(plan.columns[3].valueIndex, 2);
    // The condition looks at the scaled column.
    ASSERT_TRUE(plan.startWhen);
    EXPECT_TRUE(plan.startWhen->value.scaled);
    EXPECT_EQ(plan.startWhen->level, 20);
}

TEST(AcquisitionPlanTest, DefaultIsTheFirstRange) {
    const AcquisitionPlan plan = planAcquisition(options({}), pci1713());
    EXPECT_EQ(plan.channels[0].gainCode, 4);
    EXPECT_EQ(plan.columnNames, QStringList{"Канал 0 [±10 V] (В)"});
}

TEST(AcquisitionPlanTest, WhatTheBoardLacksIsAWrongCommandLine) {
    const struct {
        std::vector<const char*> args;
        const char* says;
    } rows[] = {
        {{"-c", "31,32"}, "нет канала 32: есть 0-31"},
        {{"-r", "±1V"}, "нет диапазона «±1V»; есть: ±10 V, ±5 V, ±2.5 V, 0-10 V, 0-5 V"},
        {{"-r", "7"}, "нет диапазона «7»"},
    };
    for (const auto& row : rows) {
        try {
            planAcquisition(options(row.args), pci1713());
            ADD_FAILURE() << row.args[1] << " was taken";
        } catch (const LogError& error) {
            EXPECT_EQ(error.kind(), LogError::Kind::WrongCommandLine);
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(row.says)))
                << error.message().toStdString();
        }
    }
}

} // namespace
} // namespace kestrova::logger
