#include "sample_converter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace adsapi_comedi {
namespace {

constexpr lsampl_t MaxData = 65535;
const comedi_range PlusMinusTen{-10, 10, UNIT_volt};

// A calibration that reads 1% high with a 2 mV offset, as a soft calibration might.
comedi_polynomial_t offsetCalibration() {
    comedi_polynomial_t polynomial{};
    polynomial.order = 1;
    polynomial.coefficients[0] = -10 * 1.01 + 0.002;
    polynomial.coefficients[1] = 20.0 * 1.01 / MaxData;
    return polynomial;
}

TEST(SampleConverter, ConvertsLinearlyOverTheRangeWithoutCalibration) {
    const SampleConverter converter(PlusMinusTen, MaxData, std::nullopt);
    // 2.5 V written on a 16-bit ±10 V output comes back one step short of it.
    EXPECT_NEAR(converter.value(40959), 2.49989, 1e-5);
    EXPECT_NEAR(converter.value(32767), -0.000153, 1e-6);
    EXPECT_NEAR(converter.value(1), -10 + 20.0 / MaxData, 1e-12);
}

TEST(SampleConverter, UsesTheCalibrationInsideTheRange) {
    const SampleConverter converter(PlusMinusTen, MaxData, offsetCalibration());
    EXPECT_NEAR(converter.value(32768), 0.002 + 10 * 1.01 * (2.0 * 32768 / MaxData - 1), 1e-9);
}

// A saturated sample must read as the range's end: never NaN (comedi_to_phys can give NaN
// for it), never a calibrated value beyond the end.
TEST(SampleConverter, ReadsASaturatedSampleAsTheEndOfTheRange) {
    const comedi_range ranges[] = {PlusMinusTen, {0, 5, UNIT_volt}, {4, 20, UNIT_mA}};
    for (const comedi_range& range : ranges) {
        for (const bool calibrated : {false, true}) {
            const SampleConverter converter(range, MaxData,
                                            calibrated ? std::optional(offsetCalibration()) : std::nullopt);
            EXPECT_EQ(converter.value(0), range.min) << range.max << ' ' << calibrated;
            EXPECT_EQ(converter.value(MaxData), range.max) << range.max << ' ' << calibrated;
        }
    }
    const comedi_oor_behavior before = comedi_set_global_oor_behavior(COMEDI_OOR_NAN);
    const SampleConverter converter(PlusMinusTen, MaxData, std::nullopt);
    EXPECT_EQ(converter.value(0), -10.0);
    EXPECT_EQ(converter.value(MaxData), 10.0);
    comedi_set_global_oor_behavior(before);
}

TEST(SampleConverter, ReadsTheTopOfATwelveBitConverterAsTheHighEnd) {
    const SampleConverter converter(PlusMinusTen, 4095, std::nullopt);
    EXPECT_EQ(converter.value(4095), 10.0);
    EXPECT_NEAR(converter.value(4094), 10 - 20.0 / 4095, 1e-12);
}

} // namespace
} // namespace adsapi_comedi
