// A driver that keeps failing: timed readings show the box of a failure once while the same
// code repeats, so the user can still reach "Выход"; a single reading always shows its box.
#include "support/measurement_fixture.h"
#include "support/printing.h"

#include <algorithm>

namespace kestrova {
namespace {

using testing::MeasurementFixture;
using testing::PrintTo;

// Both codes must be nonzero, because 0 means success in Attempt, and they must differ, because
// the cases test what a change of code does.
constexpr std::int32_t Busy = 7201;
constexpr std::int32_t Lost = 7202;

enum class Reading { Timed, Single };

struct Attempt {
    Reading kind;
    std::int32_t result; // what DRV_AIVoltageIn returns for it, 0 for success
};

struct FailingCase {
    const char* fault;
    // The position in the list is also the call number: attempts[0] is the first DRV_AIVoltageIn
    // call of the measurement.
    std::vector<Attempt> attempts;
    // The codes of the "Error!!" boxes, in order.
    std::vector<std::int32_t> boxes;
};

constexpr Attempt timed(std::int32_t result = 0) {
    return {Reading::Timed, result};
}
constexpr Attempt single(std::int32_t result = 0) {
    return {Reading::Single, result};
}

// messageOf supplies both the text the simulator reports and the text the boxes are compared with,
// so the two cannot drift apart.
class FailingReadings : public MeasurementFixture, public ::testing::WithParamInterface<FailingCase> {
protected:
    static QByteArray messageOf(std::int32_t code) { return "driver fault " + QByteArray::number(code); }
};

TEST_P(FailingReadings, ShowTheBoxOnceWhileTheSameCodeRepeats) {
    const std::vector<Attempt>& attempts = GetParam().attempts;
    // failOn counts calls from 1, hence i + 1. Successes are left out, so those calls keep the
    // simulator's normal result.
    for (std::size_t i = 0; i < attempts.size(); ++i)
        if (attempts[i].result != 0)
            sim.failOn("DRV_AIVoltageIn", static_cast<int>(i) + 1, attempts[i].result);
    sim.errorMessage(Busy, messageOf(Busy)).errorMessage(Lost, messageOf(Lost));
    startWithBoard();
    // The amount of 60 must stay above the length of each list, since the reading after the
    // requested number would end the measurement in the middle of a case.
    setFields("10", "60", "2");
    pressRun();
    ASSERT_TRUE(runFormLoaded());

    for (const Attempt& attempt : attempts) {
        if (attempt.kind == Reading::Timed)
            tick();
        else
            run().cmdRead->click();
    }

    QStringList expected;
    for (const std::int32_t code : GetParam().boxes)
        expected << QString::fromLatin1(messageOf(code));
    // The number of boxes matters as much as their texts: a repeat that wrongly shows its box
    // makes this list longer than the expected one.
    QStringList boxes;
    for (const testing::ShownMessage& message : shown()) {
        EXPECT_EQ(message.title, "Error!!");
        boxes << message.text;
    }
    EXPECT_EQ(boxes, expected);
    // Nothing is counted or logged for a failed reading, whether its box was shown or not.
    const auto successes =
        std::count_if(attempts.begin(), attempts.end(), [](const Attempt& a) { return a.result == 0; });
    EXPECT_EQ(run().Text_amount->text(), QString::number(successes));
    EXPECT_EQ(resultLines().size(), successes);
    // DriverErrorText holds the last failure's text all the same.
    const auto lastFailure =
        std::find_if(attempts.rbegin(), attempts.rend(), [](const Attempt& a) { return a.result != 0; });
    // The search runs backwards, so it finds the latest failure even when successes follow it.
    // Only the start of the stored text is compared.
    if (lastFailure != attempts.rend()) {
        EXPECT_TRUE(state().driverErrorText.startsWith(QString::fromLatin1(messageOf(lastFailure->result))));
    }
}

// In the third case Busy, Lost, Lost, Busy gives three boxes: the second Lost repeats the code
// before it, while the last Busy follows a Lost and counts as new. In the fourth, both single
// readings show Busy, yet the timed Busy after them stays silent, so a single reading with the
// same code does not re-arm the box.
INSTANTIATE_TEST_SUITE_P(Codes, FailingReadings,
                         ::testing::Values(FailingCase{"the same code tick after tick",
                                                       {timed(Busy), timed(Busy), timed(Busy), timed(Busy)},
                                                       {Busy}},
                                           FailingCase{
                                               "a success re-arms the box",
                                               {timed(Busy), timed(Busy), timed(), timed(Busy), timed(Busy)},
                                               {Busy, Busy}},
                                           FailingCase{"a different code re-arms the box",
                                                       {timed(Busy), timed(Lost), timed(Lost), timed(Busy)},
                                                       {Busy, Lost, Busy}},
                                           FailingCase{"a single reading always shows its box",
                                                       {timed(Busy), single(Busy), single(Busy), timed(Busy)},
                                                       {Busy, Busy, Busy}},
                                           FailingCase{"a successful single reading re-arms the box",
                                                       {timed(Busy), single(), timed(Busy)},
                                                       {Busy, Busy}}),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

} // namespace
} // namespace kestrova
