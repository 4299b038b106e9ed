// The comedi library and kestrova-log on the kernel's own adv_pci1710, which the virtual machine
// binds to an emulated network card as a PCI-1713 (KESTROVA_CARD names its device file): stock
// as Debian ships it (StockDriver*), and mended as the card driver package installs it
// (MendedDriver*). The card's registers are the network card's I/O window: no interrupt ever
// comes, so a command on the card's timer delivers nothing, and single readings read whatever
// the window returns. What this proves is the real driver's command test: which channel sets it
// takes on the card's timer, which fall back to the computer's pacing, and what is refused.

#include "comedi_driver.h"
#include "driver/stream_api.h"
#include "log_fixture.h"

#include <QFileInfo>
#include <gmock/gmock.h>
#include <numeric>
#include <vector>

namespace kestrova::testing {
namespace {

using ::testing::HasSubstr;

// The device number of the card the virtual machine bound, e.g. 4 for /dev/comedi4.
int cardNumber() {
    const QString file = qEnvironmentVariable("KESTROVA_CARD");
    bool number = false;
    const int minor = file.mid(file.lastIndexOf(QStringLiteral("comedi")) + 6).toInt(&number);
    EXPECT_TRUE(number) << "KESTROVA_CARD must name the card's device file, not «" << file.toStdString()
                        << "»";
    return minor;
}

std::vector<std::int16_t> run(int first, int last) {
    std::vector<std::int16_t> channels(static_cast<std::size_t>(last - first + 1));
    std::iota(channels.begin(), channels.end(), static_cast<std::int16_t>(first));
    return channels;
}

struct StartCase {
    const char* name;
    std::vector<std::int16_t> channels;
    double rate;
    adsapi::StreamPacing pacing;
    int conversions; // per scan, asked or not
};

class TheLibraryOnTheCard : public ComediDriver, public ::testing::WithParamInterface<StartCase> {
protected:
    adsapi::Result start(const StartCase& row, adsapi::StreamInfo& info) {
        std::vector<adsapi::StreamChannel> entries;
        for (const std::int16_t channel : row.channels)
            entries.push_back({channel, 0});
        const adsapi::StreamRequest request{entries.data(), static_cast<std::int32_t>(entries.size()), 0,
                                            row.rate, 0};
        handle = open(cardNumber());
        double rateSet = 0;
        const adsapi::Result started = stream.start(handle, request, rateSet);
        if (started == 0) {
            EXPECT_EQ(stream.info(handle, info), 0);
            EXPECT_DOUBLE_EQ(rateSet, row.rate);
            EXPECT_EQ(stream.stop(handle), 0);
        }
        return started;
    }
    ~TheLibraryOnTheCard() override { api.deviceClose(&handle); }

    StreamApi stream{api};
    adsapi::Handle handle = 0;
};

// The library asks the driver as it is: the list, then the run that covers it, then the
// computer's pacing; the pacing it ends with is what the driver's own command test allowed.
TEST_P(TheLibraryOnTheCard, StartsOnThePacingTheDriversCommandTestAllows) {
    const StartCase& row = GetParam();
    adsapi::StreamInfo info{-1, -1, -1};
    const adsapi::Result started = start(row, info);
    ASSERT_EQ(started, 0) << messageOf(started);
    EXPECT_EQ(info.pacing, row.pacing);
    EXPECT_EQ(info.conversionsPerScan, row.conversions);
}

std::string nameOf(const ::testing::TestParamInfo<StartCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    StockDriver, TheLibraryOnTheCard,
    ::testing::Values(StartCase{"OneChannelOnTheCardsTimer", {0}, 100000, adsapi::DeviceClockPacing, 1},
                      StartCase{"TwoChannelsOnTheCardsTimer", {0, 1}, 50000, adsapi::DeviceClockPacing, 2},
                      StartCase{
                          "HolesByTheComputer", {0, 2, 4, 5, 6, 7}, 100, adsapi::ComputerClockPacing, 6},
                      StartCase{"ReversedByTheComputer", {4, 0}, 100, adsapi::ComputerClockPacing, 2},
                      StartCase{"AllByTheComputer", run(0, 31), 100, adsapi::ComputerClockPacing, 32}),
    nameOf);

INSTANTIATE_TEST_SUITE_P(
    MendedDriver, TheLibraryOnTheCard,
    ::testing::Values(
        StartCase{"EightOnTheCardsTimer", run(0, 7), 12500, adsapi::DeviceClockPacing, 8},
        StartCase{"HolesOnTheCardsTimer", {0, 2, 4, 5, 6, 7}, 3125, adsapi::DeviceClockPacing, 8},
        StartCase{"AllOnTheCardsTimer", run(0, 31), 3125, adsapi::DeviceClockPacing, 32},
        StartCase{"RoundTheEndOnTheCardsTimer", {30, 31, 0, 1}, 2500, adsapi::DeviceClockPacing, 4}),
    nameOf);

// kestrova-log as a user runs it on the card, each check made from its words and its file.
class TheLoggerOnTheCard : public LoggerBesideTheLibrary {
protected:
    Finished record(const QStringList& more) const {
        return run(QStringList{"-d", QString::number(cardNumber()), "-q", "--decimal-point", "-o", output()} +
                   more);
    }
};

using StockDriverLogger = TheLoggerOnTheCard;
using MendedDriverLogger = TheLoggerOnTheCard;

// Sets the stock driver refuses are read by the computer's clock, whole and without a gap.
TEST_F(StockDriverLogger, RecordsTheSetsItsDriverRefusesByTheComputersClock) {
    for (const char* channels : {"0,2,4-7", "4,0", "0-31"}) {
        QFile::remove(output());
        const Finished finished = record({"-c", channels, "-f", "100", "-n", "20"});
        ASSERT_EQ(finished.status, 0) << channels << ": " << finished.err.toStdString();
        EXPECT_THAT(finished.err.toStdString(), HasSubstr("по часам компьютера")) << channels;
        EXPECT_THAT(finished.err.toStdString(), HasSubstr("драйвер платы не берёт этот список каналов"))
            << channels;
        const LogFile file = read();
        EXPECT_EQ(file.header.value(3), QStringLiteral("Частота (скан/с);100;часы компьютера")) << channels;
        EXPECT_EQ(file.times.size(), 20u) << channels;
        EXPECT_TRUE(file.others.isEmpty()) << channels << ": " << file.others.join(u'|').toStdString();
    }
}

TEST_F(StockDriverLogger, RefusesARateBeyondTheComputersPacingInOneLine) {
    const Finished finished = record({"-c", "0-2", "-f", "1001", "-n", "100"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err.count(u'\n'), 1) << finished.err.toStdString();
    EXPECT_THAT(finished.err.toStdString(), HasSubstr("max 1000 scans/s"));
    EXPECT_FALSE(QFileInfo::exists(output())) << "a file for a run that never started";
}

// --list asks the driver itself whether it takes a continuous list on the card's timer.
// The start's line says so too (above).
QString listed(const Finished& list) {
    const QString board = QStringLiteral("Плата %1: pci1713 /dev/comedi%1\n").arg(cardNumber());
    const qsizetype at = list.out.indexOf(board);
    EXPECT_GE(at, 0) << list.out.toStdString();
    return list.out.mid(at, list.out.indexOf(QStringLiteral("Плата"), at + 1) - at);
}

TEST_F(StockDriverLogger, ListSaysItsDriverTakesNoChannelsInARowOnTheCardsTimer) {
    const Finished list = run({"--list"});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_THAT(
        listed(list).toStdString(),
        HasSubstr(
            "каналы подряд (0-2 и т. п.): по часам компьютера: драйвер платы не берёт их по её таймеру\n"));
}

TEST_F(MendedDriverLogger, ListSaysItsDriverTakesChannelsInARowOnTheCardsTimer) {
    const Finished list = run({"--list"});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_THAT(listed(list).toStdString(), HasSubstr("каналы подряд (0-2 и т. п.): по таймеру платы\n"));
}

} // namespace
} // namespace kestrova::testing
