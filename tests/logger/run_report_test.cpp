/*
 * Checks a run's one-line progress text against fixed rows, each pairing elapsed seconds and a
 * scan count with the exact wording expected.
 */
#include "qt_print.h"
#include "run_report.h"

#include <gtest/gtest.h>

namespace kestrova::logger {
namespace {

TEST(RunReport, ProgressCountsInRussianAndGivesARateOnlyOverASpan) {
    const struct {
        double elapsed;
        std::int64_t scans;
        // 21 takes the singular form but 12 the plural, despite ending in 2; 21 scans over 2 s
        // give 10,5.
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
        // Equal counts, so no row shows which of the two the text uses.
        progress.scansRead = progress.scansWritten = row.scans;
        progress.fileSize = 40;
        EXPECT_EQ(progressText(progress, ','), QString::fromUtf8(row.text));
    }
}

} // namespace
} // namespace kestrova::logger
