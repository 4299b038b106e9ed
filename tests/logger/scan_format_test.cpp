#include "log_header.h"
#include "qt_print.h"
#include "run_report.h"
#include "scan_format.h"

#include <gtest/gtest.h>
#include <string>

namespace kestrova::logger {
namespace {

std::string text(const LineBuffer& buffer) {
    return std::string(buffer.data(), buffer.size());
}

std::string scanLine(const std::vector<ValueColumn>& columns, double rate, char separator, std::int64_t scan,
                     std::vector<float> values) {
    LineBuffer out;
    ScanFormat(columns, rate, separator).appendScan(out, scan, values.data());
    return text(out);
}

// Values read back as the same float, time as scan / rate, never in exponent form, so the
// first byte of a data line is a digit and no reader has to know an exponent.
TEST(ScanFormat, ShortestExactFixedNumbers) {
    const struct {
        double rate;
        std::int64_t scan;
        float value;
        char separator;
        const char* line;
    } rows[] = {
        {1000, 0, 0.1235f, '.', "0;0.1235\r\n"},
        {1000, 1, 0.1235f, ',', "0,001;0,1235\r\n"},
        {10, 7, -9.9951172f, ',', "0,7;-9,995117\r\n"},
        {125000, 125001, 10.0f, '.', "1.000008;10\r\n"},
        {3, 1, 1e-7f, '.', "0.3333333333333333;0.0000001\r\n"},
        {1, 1, 3e9f, '.', "1;3000000000\r\n"},
        {1, 2, -0.0f, '.', "2;0\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(scanLine({{0}}, row.rate, row.separator, row.scan, {row.value}), row.line) << row.line;
}

TEST(ScanFormat, ColumnsInOrderScaledAndKeptVolts) {
    // Channel list 0, 2 with 2 scaled as 50 × V + 1 °C and its volts kept.
    const std::vector<ValueColumn> columns = {{0}, {1, true, 50, 1}, {1}};
    EXPECT_EQ(scanLine(columns, 10, ',', 3, {0.25f, 0.43f}), "0,3;0,25;22,5;0,43\r\n");
}

// A scale whose values a float cannot hold writes the double, never "inf"; its neighbours stay floats.
TEST(ScanFormat, ScaledValuePastTheFloatRangeIsWrittenAsTheDouble) {
    const std::vector<ValueColumn> columns = {{0, true, 1e39, 0}, {0, true, -1e39, 0}, {0}};
    const QList<QByteArray> fields =
        QByteArray::fromStdString(scanLine(columns, 1, '.', 0, {2.0f})).chopped(2).split(';');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[1].toDouble(), 2e39) << fields[1].constData();
    EXPECT_EQ(fields[2].toDouble(), -2e39) << fields[2].constData();
    EXPECT_FALSE(fields[1].contains('e'));
    EXPECT_EQ(fields[3], "2");
}

TEST(RunReport, ProgressCountsInRussianAndGivesARateOnlyOverASpan) {
    const struct {
        double elapsed;
        std::int64_t scans;
        const char* text;
    } rows[] = {
        // Before a second the rate would be the start's delay, not the device's.
        {0.05, 1, "0:00:00  1 скан  потеряно 0  40 Б"},
        {0.5, 3, "0:00:00  3 скана  потеряно 0  40 Б"},
        {2, 21, "0:00:02  21 скан  10,5 скан/с  потеряно 0  40 Б"},
        {2, 12, "0:00:02  12 сканов  6,0 скан/с  потеряно 0  40 Б"},
    };
    for (const auto& row : rows) {
        RunProgress progress;
        progress.elapsed = row.elapsed;
        progress.scansRead = progress.scansWritten = row.scans;
        progress.fileSize = 40;
        EXPECT_EQ(progressText(progress, ','), QString::fromUtf8(row.text));
    }
}

TEST(ScanFormat, GapLineSaysHowManyAndWhenTheFirstWasLost) {
    LineBuffer out;
    ScanFormat({{0}}, 1000, ',').appendGap(out, 1500, 2);
    EXPECT_EQ(text(out), "Пропущено сканов;1500;с (с);0,002\r\n");
}

// The plan's columns with their scales; in the CSV form five lines, none starting with a digit or a minus.
TEST(LogHeader, FiveLinesNoneStartingWithADigitOrMinus) {
    AcquisitionPlan plan;
    plan.boardName = QStringLiteral("PCI-1713 I/O=E800H");
    plan.columns = {{0}, {1, true, 50, -3}};
    plan.columnNames = {QStringLiteral("Канал 0 [±10 V] (В)"), QStringLiteral("Канал 2 [0-5 V] (°C)")};
    const QDateTime start(QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC);
    const log_format::LogDescription log =
        logDescription(plan, start, 1234.5, adsapi::ComputerClockPacing, std::nullopt);
    EXPECT_EQ(log_format::headerText(log, ',').toStdString(),
              "kestrova-log;1\r\n"
              "Начало (UTC);2026-12-24T20:15:03.125Z\r\n"
              "Плата;PCI-1713 I/O=E800H\r\n"
              "Частота (скан/с);1234,5;часы компьютера\r\n"
              "Время (с);Канал 0 [±10 V] (В);Канал 2 [0-5 V] (°C)\r\n");
    EXPECT_TRUE(log_format::wavChunkText(log).endsWith("Масштаб;1;1;0\r\nМасштаб;2;50;-3\r\n"));
}

// Each column is converted as its channel is: a scaled channel and its kept volts alike.
TEST(LogHeader, ColumnsTakeTheirChannelsConversions) {
    AcquisitionPlan plan;
    plan.boardName = QStringLiteral("PCI-1713 I/O=E800H");
    plan.columns = {{0}, {1, true, 50, -3}, {1}};
    plan.columnNames = {QStringLiteral("Канал 4 [±10 V] (В)"), QStringLiteral("Канал 0 [±10 V] (°C)"),
                        QStringLiteral("Канал 0 [±10 V] (В)")};
    const QDateTime start(QDate(2026, 12, 24), QTime(20, 15, 3, 125), Qt::UTC);
    // -c 4,0: the card converts 0 to 4, so channel 4 is its fifth conversion.
    const log_format::LogDescription log =
        logDescription(plan, start, 20000, adsapi::DeviceClockPacing, ScanConversions{1e-5, {4, 0}});
    ASSERT_TRUE(log.conversions);
    EXPECT_EQ(log.conversions->intervalSeconds, 1e-5);
    EXPECT_EQ(log.conversions->places, (std::vector<int>{4, 0, 0}));
    EXPECT_TRUE(
        log_format::headerText(log, '.').contains("Частота (скан/с);20000;часы платы;Интервал преобразований "
                                                  "(с);0.00001;Номер преобразования;4;0;0\r\n"));
}

} // namespace
} // namespace kestrova::logger
