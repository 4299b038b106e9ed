#include "platform/result_file_names.h"
#include "support/printing.h"

#include <gtest/gtest.h>
#include <limits>

namespace kestrova::result_file_names {
namespace {

// The window program writes the names, the plot reads their numbers back: one is the other's inverse.
TEST(ResultFileNames, NumberedNamesReadBackAsTheirNumbers) {
    const struct {
        std::int32_t number;
        const char* name;
    } rows[] = {{0, "Result.csv"},
                {1, "Result_1.csv"},
                {12, "Result_12.csv"},
                {std::numeric_limits<std::int32_t>::max(), "Result_2147483647.csv"}};
    for (const auto& row : rows) {
        EXPECT_EQ(nameOf(row.number), QString::fromLatin1(row.name));
        EXPECT_EQ(numberOf(row.name), row.number) << row.name;
        EXPECT_TRUE(fitsPattern(row.name)) << row.name;
    }
}

// Names of the pattern that no measurement is given follow the numbered ones; other names not at all.
TEST(ResultFileNames, OtherNamesHaveNoNumber) {
    const struct {
        const char* name;
        bool ofThePattern;
    } rows[] = {
        {"Result_0.csv", true},  {"Result_01.csv", true},     {"Result_.csv", true},
        {"Result_-1.csv", true}, {"Result_+1.csv", true},     {"Result_1a.csv", true},
        {"Results.csv", true},   {"Result_old.csv", true},    {"Result_2147483648.csv", true},
        {"Result1.csv", true},   {"Result_1.CSV", false},     {"result.csv", false},
        {"Result", false},       {"Result_1.csv.bak", false}, {"Resul.csv", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(numberOf(row.name), std::nullopt) << row.name;
        EXPECT_EQ(fitsPattern(row.name), row.ofThePattern) << row.name;
    }
    EXPECT_EQ(pattern(), QStringLiteral("Result*.csv"));
}

} // namespace
} // namespace kestrova::result_file_names
