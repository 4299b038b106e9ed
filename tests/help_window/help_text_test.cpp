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

TEST(HelpText, KeepsItsLineStructure) {
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 15);
    // Points 1 to 7, one paragraph a line, each starting with a tab.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(l[i].startsWith(u'\t')) << i;
        EXPECT_GT(l[i].size(), 100) << i;
    }
    // The group separator: a line holding only a tab, then an empty line.
    EXPECT_EQ(l[7], QStringLiteral("\t"));
    EXPECT_EQ(l[8], QString());
    // Point 8, then the catalogue over four long lines, only the first of them indented.
    EXPECT_TRUE(l[9].startsWith(u'\t'));
    EXPECT_TRUE(l[10].startsWith(u'\t'));
    for (int i = 11; i < 14; ++i) {
        EXPECT_FALSE(l[i].startsWith(u'\t')) << i;
        EXPECT_GT(l[i].size(), 400) << i;
    }
    EXPECT_GT(l[10].size(), 400);
}

TEST(HelpText, TellsThePointsInOrder) {
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 15);
    const struct {
        int line;
        const char16_t* mentions;
    } points[] = {
        {0, u"PCI-1713"},
        {1, u"кроме вывода 19"},
        {1, u"к выводу 9 или 10"},
        {2, u"«Плата»"},
        {2, u"«Канал»"},
        {2, u"«Диапазон напряжения»"},
        {3, u"симметричный относительно нуля"},
        {4, u"«Частота измерений»"},
        {4, u"«Количество измерений»"},
        {4, u"«Число знаков после запятой»"},
        {5, u"«Запуск...»"},
        {5, u"«Result.csv»"},
        // The scroll bar pauses and a click on the reading resumes; "Выход" only ends.
        {5, u"Ползунок частоты на отметке 0 приостанавливает измерения"},
        {5, u"щелчок по показанию возобновляет их, а кнопка «Выход» их прерывает."},
        {6, u"«Result_1.csv»"},
        {6, u"CSV"},
        {9, u"Advantech"},
        {10, u"PCI-1710"},
        {12, u"ADAM-4017"},
    };
    for (const auto& point : points)
        EXPECT_TRUE(l[point.line].contains(QString::fromUtf16(point.mentions)))
            << point.line << " lacks " << QString::fromUtf16(point.mentions).toStdString();
}

TEST(HelpText, IsRepresentableInTheCyrillicCodePageAtTheDesignedLength) {
    const QString text = helpText();
    const QByteArray bytes = ansi::encode(text);
    EXPECT_EQ(ansi::decode(bytes), text);
    EXPECT_FALSE(bytes.contains('?')) << "a character the code page lacks turned into '?'";
    EXPECT_EQ(bytes.size(), 5517);
}

} // namespace
} // namespace kestrova
