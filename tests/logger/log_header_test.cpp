#include "log_header.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace kestrova::logger {
namespace {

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
