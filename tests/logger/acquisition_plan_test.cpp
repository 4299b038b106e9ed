/*
 * Plans a run against one fixed board and checks what comes out. An argument list goes through
 * parseCommandLine to LogOptions, and planAcquisition joins those with the board's ranges into
 * channels, gain codes and columns. The same plan tells RangeEnds which values lie at the ends of
 * a channel's range. Labels are also read on their own, through findRange and rangeSpan, since
 * planning depends on them.
 */
#include "acquisition_plan.h"
#include "command_line.h"
#include "log_error.h"
#include "qt_print.h"
#include "range_ends.h"

#include <gtest/gtest.h>

namespace kestrova::logger {
namespace {

// The stand-in's PCI-1713: gain codes that are not the list places.
Board pci1713() {
    Board board;
    board.number = 0;
    board.name = QStringLiteral("PCI-1713 I/O=E800H");
    board.channelCount = 32;
    // Place and code must stay different: place 4 is "0-5 V" with code 17, while code 4 belongs to
    // "±10 V" at place 0. A mix-up of the two then fails a test.
    board.ranges = {{4, QStringLiteral("±10 V")},
                    {0, QStringLiteral("±5 V")},
                    {1, QStringLiteral("±2.5 V")},
                    {16, QStringLiteral("0-10 V")},
                    {17, QStringLiteral("0-5 V")}};
    return board;
}

// Takes the list by value, because the program's name has to go in front as argv[0].
LogOptions options(std::vector<const char*> args) {
    args.insert(args.begin(), "kestrova-log");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(RangeChoice, LabelsMatchWhateverBlanksCaseAndPlusMinusSpelling) {
    // A bare number is a place in the list, so "4" is the last of five ranges and "5" is past the
    // end. "10V" fits neither "±10 V" nor "0-10 V", and is refused rather than guessed.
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
    // Three spellings of a range are mixed here, and only channel 2 has a scale, so only it gets a
    // second column from --keep-volts.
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
    // The scaled column stands before the volts column of the same channel.
    EXPECT_EQ(plan.columnNames, (QStringList{"Канал 0 [±5 V] (В)", "Канал 2 «Печь» [0-5 V] (°C)",
                                             "Канал 2 «Печь» [0-5 V] (В)", "Канал 5 [±5 V] (В)"}));
    ASSERT_EQ(plan.columns.size(), 4u);
    EXPECT_TRUE(plan.columns[1].scaled);
    // valueIndex is the value's place within a scan, not the channel number: channel 2 is the
    // second value, so 1, and both its columns share it. Channel 5 is the third, so 2.
    EXPECT_EQ(plan.columns[1].valueIndex, 1);
    EXPECT_EQ(plan.columns[3].valueIndex, 2);
    // The condition looks at the scaled column.
    ASSERT_TRUE(plan.startWhen);
    // The level is therefore in °C: with a gain of 50 and no offset, 20 is crossed at 0.4 V.
    EXPECT_TRUE(plan.startWhen->column.scaled);
    EXPECT_EQ(plan.startWhen->level, 20);
}

// The card lists ±5 V first: a default of the first range would cut a 7 V signal without a word.
TEST(AcquisitionPlanTest, DefaultIsTheWidestBipolarRangeInVolts) {
    // The choice goes by span and unit, not by place or bare number. "±500 mV" spans 1 V and loses
    // to "-2..2 V" with 4 V, and "+-20 mA" loses to "+/-10V" because it is not in volts.
    const struct {
        std::vector<BoardRange> ranges;
        std::int16_t gainCode;
    } rows[] = {
        {{{0, "±5 V"}, {1, "±2.5 V"}, {4, "±10 V"}, {16, "0-10 V"}}, 4},
        {{{16, "0-10 V"}, {0, "±5 V"}, {1, "±500 mV"}}, 0},
        {{{2, "±500 mV"}, {3, "-2..2 V"}, {1, "±1 V"}}, 3},
        {{{7, "+/-10V"}, {8, "+-20 mA"}}, 7},
        // Nothing bipolar in volts, or nothing the labels tell: the first, as before.
        {{{16, "0-10 V"}, {17, "0-5 V"}}, 16},
        {{{5, "Gain 1"}, {6, "Gain 2"}}, 5},
    };
    for (const auto& row : rows) {
        Board board = pci1713();
        board.ranges = row.ranges;
        const AcquisitionPlan plan = planAcquisition(options({}), board);
        EXPECT_EQ(plan.channels[0].gainCode, row.gainCode) << row.ranges.front().label.toStdString();
    }
    EXPECT_EQ(planAcquisition(options({}), pci1713()).columnNames, QStringList{"Канал 0 [±10 V] (В)"});
}

TEST(RangeSpanTest, EndsAsTheLabelsTellThem) {
    // Ends are in volts where the label says so: "±500 mV" gives -0.5 and 0.5. A label without a
    // unit counts as volts. An unknown word after the number or ends in falling order give no span
    // at all.
    const struct {
        const char* label;
        std::optional<std::pair<double, double>> ends;
        // Rows leave this out unless the unit is something else, as with mA.
        bool volts = true;
    } rows[] = {
        {"±10 V", {{-10, 10}}},      {"±0.625 V", {{-0.625, 0.625}}}, {"+/-5V", {{-5, 5}}},
        {"+- 2,5 V", {{-2.5, 2.5}}}, {"±500 mV", {{-0.5, 0.5}}},      {"0-5 V", {{0, 5}}},
        {"0-1.25 V", {{0, 1.25}}},   {"-5..5 V", {{-5, 5}}},          {"-10 - 10", {{-10, 10}}},
        {"±10 В", {{-10, 10}}},      {"4-20 mA", {{4, 20}}, false},   {"±10 ext", std::nullopt},
        {"5-0 V", std::nullopt},     {"Gain 1", std::nullopt},        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        const std::optional<RangeSpan> span = rangeSpan(QString::fromUtf8(row.label));
        // This must come before the ends are compared: it proves that both sides have a value or
        // neither has.
        ASSERT_EQ(span.has_value(), row.ends.has_value()) << row.label;
        if (!span)
            continue;
        EXPECT_EQ(span->low, row.ends->first) << row.label;
        EXPECT_EQ(span->high, row.ends->second) << row.label;
        EXPECT_EQ(span->volts, row.volts) << row.label;
    }
}

// The converter's lowest and highest codes are no measurement: the lowest reads the range's
// low end, the highest one step below its high end (the stand-in, the vendor's driver) or the
// end itself (the comedi library).
TEST(RangeEndsTest, CountsTheLowestAndHighestCodesPerChannel) {
    // "3:0" picks the range by place, so channel 3 gets ±10 V.
    const AcquisitionPlan plan =
        planAcquisition(options({"-c", "3,5,7", "-r", "3:0,5:±5V,7:0-5V"}), pci1713());
    RangeEnds ends(plan);
    // One code of a 12-bit converter over 20 V, 0.0048828125 V, which a float holds exactly.
    const float step = 20.0f / 4096;
    // Each row is one scan, with its values in the order of channels 3, 5 and 7. Channel 3 counts
    // -10, 10 - step and 10, so three. Channel 5 counts -5 and 4.9975586, one step of 10/4096
    // below 5. Channel 7 counts its three zeros and the 5, so four.
    const float scans[][3] = {
        {-10, 0, 0},             // the lowest code
        {-10 + step, -5, 0},     // one step above it: a measurement; -5 V the lowest code
        {10 - 2 * step, 0, 2.5}, // two below the top: a measurement
        {10 - step, 4.9975586f, 5},
        {10, 0, 0},
    };
    for (const auto& scan : scans)
        ends.count(scan);
    const std::vector<ChannelAtRangeEnd> reached = ends.channels();
    ASSERT_EQ(reached.size(), 3u);
    EXPECT_EQ(reached[0].channel, 3);
    EXPECT_EQ(reached[0].values, 3);
    EXPECT_EQ(reached[1].channel, 5);
    EXPECT_EQ(reached[1].values, 2);
    EXPECT_EQ(reached[2].channel, 7);
    EXPECT_EQ(reached[2].values, 4);
    // The text opens with a semicolon, so it can follow another message, and is empty when no
    // channel reached an end.
    EXPECT_EQ(rangeEndsText(reached),
              QStringLiteral("; у края диапазона (не измерения): канал 3 - 3 значения, "
                             "канал 5 - 2 значения, канал 7 - 4 значения"));
    EXPECT_EQ(rangeEndsText({}), QString());
}

TEST(AcquisitionPlanTest, WhatTheBoardLacksIsAWrongCommandLine) {
    // These lines parse well and fail only against the board. Channel 31 is the last of 32, so the
    // message names just 32.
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
            // Reached only when nothing was thrown; without it a wrong line that is taken would
            // pass the test.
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
