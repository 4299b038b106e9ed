/*
 * Puts texts into the frequency, amount and decimals fields and checks how the window's change
 * handler rewrites them. A test calls startIn() with a decimal separator, changes a field by
 * paste, key or setText(), and compares the recorded texts, the caret and the message boxes. Two
 * tables drive most of the checks, one of inputs that are normalised and one of numbers too large
 * to handle, and each row runs with both the point and the comma. Two single tests cover typing
 * key by key and texts set by the program.
 */
#include "support/main_window_fixture.h"
#include "support/printing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace kestrova {
namespace {

using testing::MainWindowFixture;
using testing::PrintTo;

// Table rows are built before any window exists, so they name a field by this value, and field()
// finds the widget after the start.
enum class Field { Frequency, Amount, Decimals };

// The result becomes part of a test name, where GoogleTest accepts letters, digits and
// underscores.
const char* nameOf(Field field) {
    switch (field) {
    case Field::Frequency:
        return "Frequency";
    case Field::Amount:
        return "Amount";
    case Field::Decimals:
        return "Decimals";
    }
    return "";
}

// Builds the report of error 6 for a procedure and a line: "Numeric" and 3 give "Ошибка функции
// Numeric №6, 'Overflow', строка 3".
QString failureText(const char* procedure, int line) {
    return QStringLiteral("Ошибка функции %1 №6, 'Overflow', строка %2")
        .arg(QLatin1StringView(procedure))
        .arg(line);
}

class ParameterFieldFixture : public MainWindowFixture {
protected:
    // The separator has to be in place before the window starts. Boxes of the start itself are
    // cleared, so a test sees those its own input caused.
    void startIn(QChar decimalSeparator) {
        fake.platform().regional.decimalSeparator = decimalSeparator;
        sim.devices({});
        start();
        shown().clear();
    }

    // Needs a started window, since the controls belong to it.
    QLineEdit* field(Field which) {
        switch (which) {
        case Field::Frequency:
            return controls().Text_frequency;
        case Field::Amount:
            return controls().Text_amount;
        case Field::Decimals:
            return controls().Text_comma;
        }
        return nullptr;
    }

    // What the user leaves in the field: the whole text replaced by a paste, or deleted.
    void leave(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting all makes the paste or the Delete key replace the old text instead of adding
        // to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
            return;
        }
        // A paste hands the handler the whole text in one change. Typed keys would run it after
        // each character and could rewrite the text halfway.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // Every text the field announced as changed, the user's own edit first. The spy is
    // connected after the window's handler, so it hears each nested change before the one
    // that caused it: its record runs backwards.
    QStringList changesAfter(QLineEdit* edit, const QString& input) {
        QSignalSpy spy(edit, &QLineEdit::textChanged);
        leave(edit, input);
        // For "1e3" in the frequency field the spy holds "10", "1000", "1e3"; prepending each one
        // gives "1e3", "1000", "10", the order in which the texts were set.
        QStringList texts;
        for (const QList<QVariant>& arguments : spy)
            texts.prepend(arguments.at(0).toString());
        return texts;
    }
};

// The two lists hold the program's own writes, without the user's input. An empty list means that
// the text stays as it was left.
struct EdgeCase {
    const char* name;
    Field field;
    QString input;
    QStringList writesWithPoint; // the texts the program writes back, in order
    QStringList writesWithComma;
};

// Rows of the first table are repeated for the three fields, and rows of the second one name their
// field.
std::vector<EdgeCase> edgeCases() {
    std::vector<EdgeCase> cases;
    // Rows that hold in every field.
    const struct {
        const char* name;
        QString input;
        QStringList writes;
    } anyField[] = {
        {"DeletedTextBecomesOne", "", {"1"}},     {"ZeroBecomesOne", "0", {"1"}},
        {"NoNumberBecomesOne", "abc", {"1"}},     {"MinusIsDropped", "-5", {"5"}},
        {"NormalTextIsNotWrittenAgain", "7", {}},
    };
    // The same writes serve both separators and all three fields because no input has a fraction
    // or exceeds 9, the lowest cap.
    for (const auto& row : anyField) {
        for (Field field : {Field::Frequency, Field::Amount, Field::Decimals})
            cases.push_back({row.name, field, row.input, row.writes, row.writes});
    }
    // With a comma locale "2.5" is first written as "2,5", and reading then stops at the comma,
    // which leaves "2"; "0,5" reads as 0 and becomes "1". Caps look at the rounded number, and
    // halves go to the even one: 10.5 rounds to 10 and passes the cap of ten, 10.6 rounds to 11
    // and is cut, and 9.5 rounds to 10, above the cap of nine. "-1e-5" loses both minus signs, so
    // "1E05" is then read as 100000.
    const EdgeCase specific[] = {
        {"TrailingLettersAreCut", Field::Amount, "12abc", {"12"}, {"12"}},
        {"BlanksInsideAreSkipped", Field::Amount, "4 2", {"42"}, {"42"}},
        {"ExponentIsWrittenOut", Field::Amount, "1e3", {"1000"}, {"1000"}},
        {"AmountHasNoUpperLimit", Field::Amount, "500", {}, {}},
        {"NegativeExponentLosesItsSign", Field::Amount, "-1e-5", {"1E05", "100000"}, {"1E05", "100000"}},
        {"FractionBelowOneInACommaLocaleBecomesOne", Field::Amount, "0.5", {}, {"0,5", "1"}},
        {"HexadecimalIsRead", Field::Amount, "&H1F", {"31"}, {"31"}},
        {"FrequencyIsCappedAtTen", Field::Frequency, "15", {"10"}, {"10"}},
        {"ExponentThenCap", Field::Frequency, "1e3", {"1000", "10"}, {"1000", "10"}},
        {"FractionStaysOrIsCutAtTheComma", Field::Frequency, "2.5", {}, {"2,5", "2"}},
        {"HalfRoundsToEvenTen", Field::Frequency, "10.5", {}, {"10,5", "10"}},
        {"AboveHalfRoundsPastTheCap", Field::Frequency, "10.6", {"10"}, {"10,6", "10"}},
        {"DecimalsAreCappedAtNine", Field::Decimals, "12", {"9"}, {"9"}},
        {"HalfRoundsToEvenTenPastTheCap", Field::Decimals, "9.5", {"9"}, {"9,5", "9"}},
    };
    cases.insert(cases.end(), std::begin(specific), std::end(specific));
    return cases;
}

class ParameterFieldEdge : public ParameterFieldFixture,
                           public ::testing::WithParamInterface<std::tuple<EdgeCase, QChar>> {};

TEST_P(ParameterFieldEdge, NormalisesWithoutRecursingAndLeavesTheCaretAtTheStart) {
    const auto& [row, separator] = GetParam();
    // Must come before field(), which reads the controls of the started window.
    startIn(separator);
    QLineEdit* edit = field(row.field);

    const QStringList changes = changesAfter(edit, row.input);

    const QStringList& writes = separator == u',' ? row.writesWithComma : row.writesWithPoint;
    // The whole list is compared, so one write too many fails the test even if the final text is
    // right.
    EXPECT_EQ(changes, QStringList{row.input} + writes);
    EXPECT_EQ(edit->text(), writes.isEmpty() ? row.input : writes.last());
    // QLineEdit puts the caret at the end after a paste and after setText(), so 0 shows that the
    // handler moved it after its own write.
    EXPECT_EQ(edit->cursorPosition(), writes.isEmpty() ? row.input.size() : 0);
    EXPECT_TRUE(shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ParameterFieldEdge,
                         ::testing::Combine(::testing::ValuesIn(edgeCases()),
                                            ::testing::Values(QChar(u'.'), QChar(u','))),
                         [](const auto& info) {
                             const EdgeCase& row = std::get<0>(info.param);
                             // The field belongs in the name because the shared rows appear once
                             // for each field and test names must be unique, as in
                             // "Amount_ZeroBecomesOne_Comma".
                             return std::string(nameOf(row.field)) + "_" + row.name +
                                    (std::get<1>(info.param) == u',' ? "_Comma" : "_Point");
                         });

// The reports are listed in the order the boxes appear; an empty list expects none. One list
// serves both separators, as no input has a fraction.
struct TooLargeCase {
    const char* name;
    Field field;
    QString input;
    QStringList reports;
};

class ParameterFieldTooLarge : public ParameterFieldFixture,
                               public ::testing::WithParamInterface<std::tuple<TooLargeCase, QChar>> {};

// Numbers too large to handle are reported and left as the user left them.
TEST_P(ParameterFieldTooLarge, ReportsAnOverflowAndKeepsTheText) {
    const auto& [row, separator] = GetParam();
    startIn(separator);
    QLineEdit* edit = field(row.field);

    const QStringList changes = changesAfter(edit, row.input);

    // The user's own change is the single entry, so the handler wrote nothing back after the
    // overflow.
    EXPECT_EQ(changes, QStringList{row.input});
    EXPECT_EQ(edit->text(), row.input);
    QStringList reports;
    for (const auto& box : shown()) {
        reports << box.text;
        EXPECT_EQ(box.title, "Kestrova");
    }
    EXPECT_EQ(reports, row.reports);
}

// 1e400 is beyond a double, so Numeric reports it first, and the change handlers of frequency and
// decimals then report a second time. 40000 fits a double but not 16 bits, whose largest value is
// 32767, so the handler alone reports it. The amount has no such limit and takes 40000 without a
// box.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterFieldTooLarge,
    ::testing::Combine(
        ::testing::Values(TooLargeCase{"BeyondDoubleInFrequency",
                                       Field::Frequency,
                                       "1e400",
                                       {failureText("Numeric", 3), failureText("Text_frequency_Change", 3)}},
                          TooLargeCase{"BeyondDoubleInDecimals",
                                       Field::Decimals,
                                       "1e400",
                                       {failureText("Numeric", 3), failureText("Text_comma_Change", 3)}},
                          TooLargeCase{
                              "BeyondDoubleInAmount", Field::Amount, "1e400", {failureText("Numeric", 3)}},
                          TooLargeCase{"BeyondSixteenBitsInFrequency",
                                       Field::Frequency,
                                       "40000",
                                       {failureText("Text_frequency_Change", 3)}},
                          TooLargeCase{"BeyondSixteenBitsInDecimals",
                                       Field::Decimals,
                                       "40000",
                                       {failureText("Text_comma_Change", 3)}},
                          TooLargeCase{"AnyCountInAmount", Field::Amount, "40000", {}}),
        ::testing::Values(QChar(u'.'), QChar(u','))),
    [](const auto& info) {
        // The case names already tell the fields apart, so no field prefix is needed here.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == u',' ? "_Comma" : "_Point");
    });

// Typing goes through the same handler after every key; a replaced text puts the caret at
// the start, so the next key lands there.
TEST_F(ParameterFieldFixture, TypingNormalisesAfterEveryKey) {
    startIn(u'.');
    QLineEdit* edit = controls().Text_frequency;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);

    QTest::keyClicks(edit, "1");
    EXPECT_EQ(edit->text(), "1");
    EXPECT_EQ(edit->cursorPosition(), 1);
    // The text becomes "15", is cut to the cap of ten, and the rewrite moves the caret to the
    // start.
    QTest::keyClicks(edit, "5");
    EXPECT_EQ(edit->text(), "10");
    EXPECT_EQ(edit->cursorPosition(), 0);
    // The next key lands before the number: "x10" reads as nothing.
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->text(), "1");
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_TRUE(shown().empty());
}

// The program setting a text runs the handler as typing does.
TEST_F(ParameterFieldFixture, ATextSetByTheProgramIsNormalisedToo) {
    startIn(u',');
    // The minus is dropped and the fraction is cut, as for a pasted text.
    controls().Text_comma->setText("-3.7");
    EXPECT_EQ(controls().Text_comma->text(), "3");
    // The comma is already this locale's separator, and the text is still cut there.
    controls().Text_amount->setText("1,5");
    EXPECT_EQ(controls().Text_amount->text(), "1");
    EXPECT_TRUE(shown().empty());
}

} // namespace
} // namespace kestrova
