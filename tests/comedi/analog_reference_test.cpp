/*
 * Checks how a text setting becomes a comedi analog reference and whether a subdevice's flags
 * permit that reference. The table rows go through analogReference one at a time, and the flag
 * words for referenceSupported are built by hand, so no test here opens a device.
 */
#include "analog_reference.h"
#include "support/printing.h"

#include <comedilib.h>
#include <gtest/gtest.h>

namespace adsapi_comedi {
namespace {

using kestrova::testing::caseName;
using kestrova::testing::PrintTo;

struct ReferenceCase {
    const char* name;
    const char* setting; // nullptr: the variable is unset
    // std::nullopt stands for a refused setting.
    std::optional<unsigned int> reference;
};

const ReferenceCase referenceCases[] = {
    {"unset is ground", nullptr, AREF_GROUND},
    {"empty is ground", "", AREF_GROUND},
    {"ground", "ground", AREF_GROUND},
    {"common", "common", AREF_COMMON},
    {"differential", "differential", AREF_DIFF},
    {"other", "other", AREF_OTHER},
    // Only the four names, as written: a near miss is an error, not ground.
    {"an abbreviation", "diff", std::nullopt},
    {"another letter case", "Ground", std::nullopt},
    {"a trailing blank", "ground ", std::nullopt},
    {"a number", "0", std::nullopt},
};

class AnalogReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(AnalogReference, IsReadFromTheSetting) {
    // The optionals are compared whole: AREF_GROUND is 0, and an optional holding 0 still differs
    // from std::nullopt, so a silent fall back to ground cannot pass for a refusal.
    EXPECT_EQ(analogReference(GetParam().setting), GetParam().reference);
}

INSTANTIATE_TEST_SUITE_P(Settings, AnalogReference, ::testing::ValuesIn(referenceCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(AnalogReferenceSupport, FollowsTheSubdeviceFlags) {
    // SDF_READABLE names no reference, so SDF_GROUND alone decides these four results.
    constexpr int groundOnly = SDF_READABLE | SDF_GROUND;
    EXPECT_TRUE(referenceSupported(AREF_GROUND, groundOnly));
    EXPECT_FALSE(referenceSupported(AREF_DIFF, groundOnly));
    EXPECT_FALSE(referenceSupported(AREF_COMMON, groundOnly));
    EXPECT_FALSE(referenceSupported(AREF_OTHER, groundOnly));
    // AREF_OTHER stays refused because SDF_OTHER is not among these flags.
    constexpr int groundCommonDiff = SDF_GROUND | SDF_COMMON | SDF_DIFF;
    EXPECT_TRUE(referenceSupported(AREF_DIFF, groundCommonDiff));
    EXPECT_TRUE(referenceSupported(AREF_COMMON, groundCommonDiff));
    EXPECT_FALSE(referenceSupported(AREF_OTHER, groundCommonDiff));
    // A subdevice that names no reference at all leaves the choice to its driver.
    EXPECT_TRUE(referenceSupported(AREF_DIFF, SDF_READABLE));
}

} // namespace
} // namespace adsapi_comedi
