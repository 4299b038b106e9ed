#include "help_window/help_text.h"
#include "platform/ansi_codepage.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

const QString CrLf = QStringLiteral("\r\n");

QStringList lines() {
    return helpText().split(CrLf);
}

TEST(HelpText, SplitsAtCrLfIntoFifteenEntriesTheLastEmpty) {
    const QString text = helpText();
    EXPECT_EQ(text.count(CrLf), 14);
    EXPECT_TRUE(text.endsWith(CrLf));
    // A lone line feed or carriage return would make the window and the printout disagree.
    EXPECT_EQ(text.count(u'\n'), 14);
    EXPECT_EQ(text.count(u'\r'), 14);
    ASSERT_EQ(lines().size(), 15);
    EXPECT_TRUE(lines().last().isEmpty());
}

// Paragraphs start with a tab, a line of only a tab and an empty line separate the groups,
// and of the four lines of the closing catalogue only the first is indented.
TEST(HelpText, KeepsItsLineStructure) {
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 15);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 9, 10})
        EXPECT_TRUE(l[i].startsWith(u'\t') && l[i].size() > 1) << i;
    EXPECT_EQ(l[7], QStringLiteral("\t"));
    EXPECT_EQ(l[8], QString());
    for (int i = 11; i < 14; ++i)
        EXPECT_FALSE(l[i].isEmpty() || l[i].startsWith(u'\t')) << i;
}

// The help once offered "Выход" for pausing a measurement; only the scroll bar at 0 pauses.
TEST(HelpText, EverySentenceOnPausingNamesTheScrollBar) {
    int pausing = 0;
    for (const QString& sentence : helpText().split(u'.')) {
        if (!sentence.contains(u"приостан"))
            continue;
        ++pausing;
        EXPECT_TRUE(sentence.contains(u"Ползун")) << sentence.toStdString();
    }
    EXPECT_GT(pausing, 0);
}

TEST(HelpText, IsRepresentableInTheCyrillicCodePage) {
    const QString text = helpText();
    const QByteArray bytes = ansi::encode(text);
    EXPECT_EQ(ansi::decode(bytes), text);
    EXPECT_FALSE(bytes.contains('?')) << "a character the code page lacks turned into '?'";
}

} // namespace
} // namespace kestrova
