#include "range_label.h"
#include "support/printing.h"

#include <gtest/gtest.h>

namespace adsapi_comedi {
namespace {

using kestrova::testing::caseName;
using kestrova::testing::PrintTo;

struct LabelCase {
    const char* name; // the rule
    comedi_range range;
    const char* label; // Windows-1251 bytes
};

// Comedi's ranges come in whole millionths, handed out as doubles: 0.625 may arrive as
// 0.62500000000000011, which must not show.
const LabelCase labelCases[] = {
    // Symmetric ranges: ± (byte 0xB1) and the high end.
    {"bipolar volts",
     {-10, 10, UNIT_volt},
     "\xB1"
     "10 V"},
    {"bipolar fraction",
     {-0.625, 0.625, UNIT_volt},
     "\xB1"
     "0.625 V"},
    {"bipolar millionths come out exact",
     {-625000 * 1e-6, 625000 * 1e-6, UNIT_volt},
     "\xB1"
     "0.625 V"},
    {"bipolar with two decimals",
     {-10.24, 10.24, UNIT_volt},
     "\xB1"
     "10.24 V"},
    {"smallest step of comedi",
     {-0.000001, 0.000001, UNIT_volt},
     "\xB1"
     "0.000001 V"},
    // Ranges from zero or above: low-high.
    {"unipolar volts", {0, 5, UNIT_volt}, "0-5 V"},
    {"unipolar fraction", {0, 1.25, UNIT_volt}, "0-1.25 V"},
    {"current loop", {4, 20, UNIT_mA}, "4-20 mA"},
    {"current from zero", {0, 20, UNIT_mA}, "0-20 mA"},
    // Neither: low..high, so a minus sign is never read as the dash.
    {"asymmetric across zero", {-2.5, 7.5, UNIT_volt}, "-2.5..7.5 V"},
    {"wholly negative", {-10, -5, UNIT_volt}, "-10..-5 V"},
    {"empty range", {0, 0, UNIT_volt}, "0-0 V"},
    // Units.
    {"no unit",
     {-1, 1, UNIT_none},
     "\xB1"
     "1"},
    {"fraction of an external reference", {0, 1, RF_EXTERNAL | UNIT_volt}, "0-1 ext"},
    {"bipolar external reference",
     {-1, 1, RF_EXTERNAL | UNIT_volt},
     "\xB1"
     "1 ext"},
    // 16 bytes at most: first the blank before the unit goes, then the end is cut.
    {"exactly 16 bytes stay whole", {-10.125, 200.5, UNIT_volt}, "-10.125..200.5 V"},
    {"blank dropped to fit", {-100.125, 200.5, UNIT_volt}, "-100.125..200.5V"},
    {"blank dropped before a longer unit", {-10.125, 200.5, UNIT_mA}, "-10.125..200.5mA"},
    {"cut at 16 bytes", {-123456.125, 654321.5, UNIT_volt}, "-123456.125..654"},
};

class RangeLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(RangeLabel, FollowsTheLabelRulesWithinSixteenBytes) {
    const LabelCase& row = GetParam();
    const std::string label = rangeLabel(row.range);
    EXPECT_EQ(label, row.label);
}

INSTANTIATE_TEST_SUITE_P(Rules, RangeLabel, ::testing::ValuesIn(labelCases),
                         [](const auto& info) { return caseName(info.param.name); });

} // namespace
} // namespace adsapi_comedi
