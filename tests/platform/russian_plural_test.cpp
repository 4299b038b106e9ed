/*
 * Checks how a count picks one of three Russian noun forms, with the number in front and, at the
 * lowest 64-bit value, without it.
 */
#include "platform/russian_plural.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(RussianPlural, DeclinesTheNounByTheLastDigits) {
    // The last two digits outrank the last one: 22 takes "скана", but 1012 ends in 12 and takes
    // "сканов".
    const struct {
        std::int64_t count;
        const char* text;
    } rows[] = {
        {0, "0 сканов"},     {1, "1 скан"},     {2, "2 скана"},        {4, "4 скана"},  {5, "5 сканов"},
        {11, "11 сканов"},   {12, "12 сканов"}, {14, "14 сканов"},     {21, "21 скан"}, {22, "22 скана"},
        {111, "111 сканов"}, {101, "101 скан"}, {1012, "1012 сканов"}, {-1, "-1 скан"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(
            countOf(row.count, QStringLiteral("скан"), QStringLiteral("скана"), QStringLiteral("сканов")),
            QString::fromUtf8(row.text));
    // This minimum ends in 08, hence the third form; its magnitude does not fit in std::int64_t,
    // so plain negation would overflow.
    EXPECT_EQ(russianPlural(std::numeric_limits<std::int64_t>::min(), QStringLiteral("a"),
                            QStringLiteral("b"), QStringLiteral("c")),
              QStringLiteral("c"));
}

} // namespace
} // namespace kestrova
