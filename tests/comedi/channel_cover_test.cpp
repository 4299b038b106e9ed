/*
 * Checks how a list of asked channels becomes one continuous run of conversions on a 32-channel
 * card. Each table row goes through coverRun, and runChannels expands the result, so the run's
 * channels, its length and the asked channels' places are compared separately.
 */
#include "channel_cover.h"

#include <gtest/gtest.h>

namespace adsapi_comedi {
namespace {

struct CoverCase {
    const char* name;
    std::vector<unsigned int> asked;
    // Distance between neighbouring channels of the run; with 2, asking for 0 and 3 yields no run.
    unsigned int step;
    std::optional<std::vector<unsigned int>> run; // the channels converted, in order
    // Index in the run of each asked channel, in the order asked, repeats included: 3, 1, 3 over
    // the run 1, 2, 3 gives 2, 0, 2.
    std::vector<std::size_t> at;
};

class CoverRun : public testing::TestWithParam<CoverCase> {};

TEST_P(CoverRun, IsTheShortestContinuousRunAndPlacesEachChannelAsked) {
    const CoverCase& row = GetParam();
    const std::optional<ChannelCover> cover = coverRun(row.asked, 32, row.step);
    // Stops on a mismatch, so row.run is dereferenced below only when it holds a run.
    ASSERT_EQ(cover.has_value(), row.run.has_value());
    if (!cover)
        return;
    EXPECT_EQ(runChannels(*cover, 32), *row.run);
    EXPECT_EQ(cover->length, row.run->size());
    EXPECT_EQ(cover->at, row.at);
}

// A run may pass from 31 to 0, but only when that is shorter: 30 and 1 take 4 conversions instead
// of 30, while 0 and 16 take 17 either way and stay unwrapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverRun,
    testing::Values(CoverCase{"one", {5}, 1, {{5}}, {0}},
                    CoverCase{"continuous", {0, 1, 2, 3}, 1, {{0, 1, 2, 3}}, {0, 1, 2, 3}},
                    CoverCase{"holes", {0, 2, 4, 5, 6, 7}, 1, {{0, 1, 2, 3, 4, 5, 6, 7}}, {0, 2, 4, 5, 6, 7}},
                    CoverCase{"reversed", {4, 0}, 1, {{0, 1, 2, 3, 4}}, {4, 0}},
                    CoverCase{"wraps where shorter", {30, 1}, 1, {{30, 31, 0, 1}}, {0, 3}},
                    CoverCase{"wraps from the last", {31, 0}, 1, {{31, 0}}, {0, 1}},
                    CoverCase{"as short either way: no wrap",
                              {0, 16},
                              1,
                              {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
                              {0, 16}},
                    CoverCase{"twice", {3, 1, 3}, 1, {{1, 2, 3}}, {2, 0, 2}},
                    CoverCase{"round the end",
                              {31, 0, 15},
                              1,
                              {{31, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                              {0, 1, 16}},
                    CoverCase{"differential pairs", {0, 4, 6}, 2, {{0, 2, 4, 6}}, {0, 2, 3}},
                    CoverCase{"differential wrap", {30, 2}, 2, {{30, 0, 2}}, {0, 2}},
                    CoverCase{"odd differential", {0, 3}, 2, std::nullopt, {}},
                    CoverCase{"beyond the card", {32}, 1, std::nullopt, {}},
                    CoverCase{"nothing", {}, 1, std::nullopt, {}}),
    [](const testing::TestParamInfo<CoverCase>& info) {
        // GoogleTest does not accept spaces or punctuation in a test name, so they become
        // underscores; names must still differ afterwards.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
} // namespace adsapi_comedi
