#include "file_texts.h"

#include <gtest/gtest.h>
#include <set>

namespace kestrova::plot {
namespace {

// The window puts the text of any problem in place of the plot, from its first letter: each has
// one of its own.
TEST(FileProblemTexts, EveryProblemHasATextOfItsOwn) {
    std::set<QString> texts;
    for (int p = int(FileProblem::None) + 1; p <= int(FileProblem::TooManyScans); ++p) {
        const QString text = fileProblemText(FileProblem(p));
        EXPECT_FALSE(text.isEmpty()) << "problem " << p;
        texts.insert(text);
    }
    EXPECT_EQ(int(texts.size()), int(FileProblem::TooManyScans));
    EXPECT_TRUE(fileProblemText(FileProblem::None).isEmpty());
}

} // namespace
} // namespace kestrova::plot
