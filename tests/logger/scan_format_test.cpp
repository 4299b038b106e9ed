#include "qt_print.h"
#include "scan_format.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>
#include <string>

namespace kestrova::logger {
namespace {

std::string text(const LineBuffer& buffer) {
    return std::string(buffer.data(), buffer.size());
}

std::string scanLine(const std::vector<ColumnSource>& columns, double rate, char separator, std::int64_t scan,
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
    const std::vector<ColumnSource> columns = {{0}, {1, true, 50, 1}, {1}};
    EXPECT_EQ(scanLine(columns, 10, ',', 3, {0.25f, 0.43f}), "0,3;0,25;22,5;0,43\r\n");
}

// A scale whose values a float cannot hold writes the double, never "inf"; its neighbours stay floats.
TEST(ScanFormat, ScaledValuePastTheFloatRangeIsWrittenAsTheDouble) {
    const std::vector<ColumnSource> columns = {{0, true, 1e39, 0}, {0, true, -1e39, 0}, {0}};
    const QList<QByteArray> fields =
        QByteArray::fromStdString(scanLine(columns, 1, '.', 0, {2.0f})).chopped(2).split(';');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[1].toDouble(), 2e39) << fields[1].constData();
    EXPECT_EQ(fields[2].toDouble(), -2e39) << fields[2].constData();
    EXPECT_FALSE(fields[1].contains('e'));
    EXPECT_EQ(fields[3], "2");
}

TEST(ScanFormat, GapLineSaysHowManyAndWhenTheFirstWasLost) {
    LineBuffer out;
    ScanFormat({{0}}, 1000, ',').appendGap(out, 1500, 2);
    EXPECT_EQ(text(out), "Пропущено сканов;1500;с (с);0,002\r\n");
}

} // namespace
} // namespace kestrova::logger
