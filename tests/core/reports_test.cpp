/*
 * Checks how a failure inside a procedure's body becomes one message to the user. The body runs
 * under trapped(), which catches what it throws, takes the line last set with at() and passes both
 * to the reports, whose messages the fake platform records instead of showing. A special case
 * given to trapped() may claim a failure first, and a body with a result still returns it after a
 * failure.
 */
#include "core/reports.h"
#include "core/shared_state.h"
#include "core/trap.h"
#include "driver/adsapi.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct FailureTextCase {
    const char* guards;
    const char* procedure;
    std::int32_t number;
    QString description;
    int line;
    QString expected;
};

// The text has fixed words around the procedure, number, description and line, and nothing is
// escaped or left out: an empty description still leaves its two quotes.
TEST(FailureReportText, JoinsTheSevenPartsWithoutSeparators) {
    const FailureTextCase cases[] = {
        {"plain", "Form_Load", 9, QStringLiteral("Subscript out of range"), 24,
         QStringLiteral("Ошибка функции Form_Load №9, 'Subscript out of range', строка 24")},
        {"negative number keeps its sign", "tmrRead_Timer", -2147217900, QStringLiteral("Automation error"),
         7, QStringLiteral("Ошибка функции tmrRead_Timer №-2147217900, 'Automation error', строка 7")},
        {"apostrophe in the description is not escaped", "ReadIni", 75, QStringLiteral("can't open 'x'"), 3,
         QStringLiteral("Ошибка функции ReadIni №75, 'can't open 'x'', строка 3")},
        {"empty description", "Settings", 13, QString(), 8,
         QStringLiteral("Ошибка функции Settings №13, '', строка 8")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reports::failureText(QString::fromLatin1(c.procedure), c.number, c.description, c.line),
                  c.expected)
            << c.guards;
    }
}

class TrapTest : public ::testing::Test {
protected:
    // The order of these members matters: the driver is built from the fake platform, and the
    // reports from the messages, the state and the driver, so each must be declared after what it
    // uses.
    testing::FakePlatform fake;
    SharedState state;
    AdsApi driver{fake.platform().libraries};
    Reports reports{fake.messages, state, driver};
};

TEST_F(TrapTest, AFailureEndsTheBodyWithOneReportQuotingTheCurrentLine) {
    bool laterStepRan = false;
    trapped(reports, "UpDateValue", [&](Trap& t) {
        // The number is whatever the body passes, not a position in this source, and it stands
        // until the next at().
        t.at(4);
        throw Failure::diskFull();
        laterStepRan = true;
    });
    EXPECT_FALSE(laterStepRan);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              QStringLiteral("Ошибка функции UpDateValue №61, 'Disk full', строка 4"));
    EXPECT_EQ(fake.messages.shown[0].title, QStringLiteral("Kestrova"));
}

TEST_F(TrapTest, AFailureBeforeTheFirstStepQuotesTheTrapLine) {
    // This body never calls at(), so the line is still the starting value of 1.
    trapped(reports, "Settings", [&](Trap&) { throw Failure::typeMismatch(); });
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_TRUE(fake.messages.shown[0].text.endsWith(QStringLiteral("строка 1")));
}

TEST_F(TrapTest, ASpecialCaseThatHandlesTheFailureShowsNoReport) {
    int seenNumber = 0;
    trapped(
        reports, "Print_To_Paper",
        [&](Trap& t) {
            t.at(5);
            throw Failure::cancelled();
        },
        [&](const Failure& f) {
            seenNumber = f.number();
            // Returning true marks the failure as handled, which suppresses the report; the number
            // was noted first to prove that the special case was asked.
            return f.number() == Failure::Cancelled;
        });
    EXPECT_EQ(seenNumber, 32755);
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(TrapTest, AValueProcedureReturnsWhatItHeldWhenTheFailureStruck) {
    const auto procedure = [&](bool storeFirst) {
        return trapped<QString>(reports, "ReadIni", [&](Trap& t, QString& result) {
            t.at(3);
            if (storeFirst)
                result = QStringLiteral("stored");
            t.at(4);
            throw Failure::diskFull();
        });
    };
    EXPECT_EQ(procedure(true), QStringLiteral("stored"));
    EXPECT_EQ(procedure(false), QString()); // its initial value
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].text,
              QStringLiteral("Ошибка функции ReadIni №61, 'Disk full', строка 4"));
    // A body that ends normally returns its result in the same way.
    EXPECT_EQ(trapped<int>(reports, "TestStr", [](Trap&, int& result) { result = 5; }), 5);
}

TEST_F(TrapTest, OtherExceptionsAreReportedToo) {
    trapped(reports, "Numeric", [&](Trap& t) {
        t.at(3);
        // Not a Failure, yet it is reported in the same form, with number 7 and a text of its own.
        throw std::bad_alloc();
    });
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              QStringLiteral("Ошибка функции Numeric №7, 'Out of memory', строка 3"));
}

} // namespace
} // namespace kestrova
