// The program's windows on the model of the PCI-1713: the card's nine ranges are offered, and a
// measurement on each reads the channel's known voltage, also on a card without an interrupt.

#include "card_model.h"
#include "comedi_program.h"

#include <gmock/gmock.h>

namespace kestrova::testing {
namespace {

using ::testing::ElementsAre;

using CardMeasurement = ComediProgram;

constexpr int Channel = 25; // 2.326 V on ±5 V: clipped on the narrow ranges, inside the others

// The value of the result file's last line after two readings on `range`.
double measure(CardMeasurement& test, int device, int range) {
    // The list's places are the device numbers: comedi_test first, then the model's three.
    chooseItem(*test.controls().lstDevice, device);
    chooseItem(*test.controls().lstChannel, Channel);
    chooseItem(*test.controls().lstVoltageRange, range);
    setFields(test.controls(), "10", "2", "4");
    test.controls().cmdRun->click();
    EXPECT_NE(test.runForm(), nullptr);
    if (!test.runForm())
        return -99;
    for (int tick = 0; tick < 5 && test.runForm(); ++tick)
        test.tick();
    EXPECT_EQ(test.runForm(), nullptr) << "two readings end the measurement";
    if (test.runForm())
        return -99;
    deleteUnloaded();
    const QList<QByteArray> lines = test.resultBytes(test.resultFiles().last()).split('\n');
    return lines.size() >= 2 ? lines[lines.size() - 2].split(';').value(1).trimmed().toDouble() : -99;
}

TEST_F(CardMeasurement, OffersTheCardsNineRangesAndReadsRightOnEach) {
    start();
    EXPECT_THAT(itemsOf(*controls().lstDevice),
                ElementsAre("comedi_test /dev/comedi0", "pci1713 /dev/comedi1", "pci1713 /dev/comedi2",
                            "pci1713 /dev/comedi3"));
    chooseItem(*controls().lstDevice, card::Shipped);
    QStringList labels;
    for (const card::Range& range : card::Ranges)
        labels << QString::fromUtf8(range.label);
    EXPECT_EQ(itemsOf(*controls().lstVoltageRange), labels);
    EXPECT_EQ(itemsOf(*controls().lstChannel).size(), card::Channels);
    for (int range = 0; range < static_cast<int>(card::Ranges.size()); ++range) {
        const double expected = card::constantVolts(Channel, range);
        // Four decimals, as the window writes them.
        EXPECT_NEAR(measure(*this, card::Shipped, range), expected, 1e-4) << card::Ranges[range].label;
    }
    EXPECT_NEAR(measure(*this, card::WithoutInterrupt, 6), card::constantVolts(Channel, 6), 1e-4)
        << "single readings on a card without an interrupt";
    EXPECT_THAT(texts("Error!!"), ElementsAre());
}

} // namespace
} // namespace kestrova::testing
