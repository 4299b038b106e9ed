// kestrova-log beside the comedi library on the model of the PCI-1713, on the driver as Debian 12
// ships it and on a mended one: channel sets the card cannot scan as they are, its full rate,
// its wake-ups, its differential pairs, a card without an interrupt, and an overrun, each
// checked from the file and the program's words alone.

#include "card_log_fixture.h"
#include "card_model.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <comedilib.h>
#include <csignal>
#include <gmock/gmock.h>
#include <sndfile.h>

namespace kestrova::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The pacing as the third field of the header's rate line words it. The ChannelSets test tells the
// two clocks apart by the address of these objects, so a row has to name one of them; an equal
// string from elsewhere would not be taken for ComputerClock.
const QString ComputerClock = QStringLiteral("часы компьютера");
const QString CardClock = QStringLiteral("часы платы");

// Each column holds its channel's constant, exactly as the library converts the card's code.
void expectConstants(const LogFile& file, const std::vector<int>& channels, int range = card::WidestRange) {
    // ASSERT in this helper returns from the helper only, so the calling test goes on after a
    // failure. The size has to agree before the loop, which indexes the file's columns by the
    // position in `channels`.
    ASSERT_EQ(file.columns.size(), channels.size());
    for (std::size_t c = 0; c < channels.size(); ++c) {
        // From the square wave's channel upwards the signal changes with time, so there is no
        // constant to compare; of these channels only the column's presence is checked.
        if (channels[c] >= card::SquareChannel)
            continue;
        // Both sides are narrowed to float, and ASSERT_FLOAT_EQ allows 4 units in the last place.
        // The range matters because the same input gives other volts on another range. An empty
        // column passes the loop below, so a test that needs a number of scans has to check it
        // itself.
        const auto expected = static_cast<float>(card::constantVolts(channels[c], range));
        for (const double value : file.columns[c])
            ASSERT_FLOAT_EQ(static_cast<float>(value), expected)
                << "channel " << channels[c] << " in column " << c;
    }
}

// One row: `channels` goes to -c as written, `columns` lists the channel expected in each column
// of the file, left to right. `conversions` is appended to the pacing, so it starts with its own
// semicolon, and it stays empty where the computer paces the scans.
struct SetCase {
    const char* name;
    int device;
    const char* channels;
    std::vector<int> columns;
    // A reference, so that the test can compare addresses; the object named has to outlive the
    // row, as the constants at namespace scope do.
    const QString& pacing;
    // After the pacing: when the card converts each channel asked, where its timer does.
    const char* conversions;
    // Never null: the test reads its first character to tell an empty text from a stated one.
    const char* stated; // the start's line, or empty for a plain run
};

class ChannelSets : public LogOnTheCard, public ::testing::WithParamInterface<SetCase> {};

TEST_P(ChannelSets, DeliverEachChannelAskedInItsOwnColumnInTheOrderAsked) {
    const SetCase& row = GetParam();
    const Finished finished = record(row.device, {"-c", row.channels, "-f", "100", "-n", "5"});
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const LogFile file = read();
    // The whole line is compared, so a row with empty `conversions` also proves that no conversion
    // interval or places follow the computer's clock.
    EXPECT_EQ(file.header.value(3),
              QStringLiteral("Частота (скан/с);100;") + row.pacing + QString::fromUtf8(row.conversions));
    // Five scans at 100 per second: 0 to 4 steps of 0.01 s. The doubles are compared exactly, so a
    // time that drifts by a last digit fails.
    EXPECT_EQ(file.times, (std::vector<double>{0, 0.01, 0.02, 0.03, 0.04}));
    EXPECT_TRUE(file.others.isEmpty()) << file.others.join(u'|').toStdString();
    expectConstants(file, row.columns);
    // The summary names the pacing whatever it is; the start only what is out of the ordinary.
    EXPECT_THAT(
        finished.err.toStdString(),
        HasSubstr(&row.pacing == &ComputerClock ? "скан/с по часам компьютера" : "скан/с по часам платы"));
    // A plain run says one line only, its summary, hence the single newline below. A run with
    // something to state has to hold that text in its words, and its number of lines is left open.
    if (*row.stated)
        EXPECT_THAT(finished.err.toStdString(), HasSubstr(row.stated));
    else
        EXPECT_EQ(finished.err.count(u'\n'), 1) << finished.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Model, ChannelSets,
    // The card's conversion timer spreads a scan's conversions over its period: 100 scans/s of
    // 8 conversions are 1.25 ms apart.
    ::testing::Values(SetCase{"ShippedHoles",
                              card::Shipped,
                              "0,2,4-7",
                              {0, 2, 4, 5, 6, 7},
                              ComputerClock,
                              "",
                              "по часам компьютера; за скан преобразуется каналов: 6"},
                      SetCase{"ShippedReversed",
                              card::Shipped,
                              "4,0",
                              {4, 0},
                              ComputerClock,
                              "",
                              "по часам компьютера; за скан преобразуется каналов: 2"},
                      SetCase{"ShippedTwoInARow",
                              card::Shipped,
                              "0,1",
                              {0, 1},
                              CardClock,
                              ";Интервал преобразований (с);0.005;Номер преобразования;0;1",
                              ""},
                      SetCase{"ShippedContinuous",
                              card::Shipped,
                              "0-7",
                              {0, 1, 2, 3, 4, 5, 6, 7},
                              ComputerClock,
                              "",
                              "по часам компьютера; за скан преобразуется каналов: 8"},
                      SetCase{"MendedHoles",
                              card::Mended,
                              "0,2,4-7",
                              {0, 2, 4, 5, 6, 7},
                              CardClock,
                              ";Интервал преобразований (с);0.00125;Номер преобразования;0;2;4;5;6;7",
                              "по часам платы; за скан преобразуется каналов: 8 (записывается 6)"},
                      SetCase{"MendedReversed",
                              card::Mended,
                              "4,0",
                              {4, 0},
                              CardClock,
                              ";Интервал преобразований (с);0.002;Номер преобразования;4;0",
                              "по часам платы; за скан преобразуется каналов: 5 (записывается 2)"},
                      SetCase{"MendedRoundTheEnd",
                              card::Mended,
                              "29,0",
                              {29, 0},
                              CardClock,
                              ";Интервал преобразований (с);0.0025;Номер преобразования;0;3",
                              "по часам платы; за скан преобразуется каналов: 4 (записывается 2)"},
                      SetCase{"MendedContinuous",
                              card::Mended,
                              "0-7",
                              {0, 1, 2, 3, 4, 5, 6, 7},
                              CardClock,
                              ";Интервал преобразований (с);0.00125;Номер преобразования;0;1;2;3;4;5;6;7",
                              ""}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// In each row the rate times the number of channels is 100,000, for example 8 * 12500 or 32 *
// 3125, because the test expects a fixed 10 µs between conversions. The channels have to be
// neighbours in rising order as well: a hole would add conversions and go beyond the card's rate.
struct RateCase {
    const char* name;
    int device;
    const char* channels;
    int rate;
    std::vector<int> columns;
};

class FullRate : public LogOnTheCard, public ::testing::WithParamInterface<RateCase> {};

// 100,000 samples per second in all, half a second of them: every scan, at its own time.
TEST_P(FullRate, LosesNothing) {
    const RateCase& row = GetParam();
    // Half a second of scans in whole numbers: 50000 at 100,000 per second, and 1562 at 3125,
    // where the half scan is dropped.
    const int scans = row.rate / 2;
    const Finished finished = record(
        row.device, {"-c", row.channels, "-f", QString::number(row.rate), "-n", QString::number(scans)});
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const LogFile file = read();
    // At the full rate the conversions follow each other every 10 µs, in the order asked.
    QStringList places;
    // With no holes and no reversal the place of a channel is its column: eight columns give
    // 0;1;2;3;4;5;6;7.
    for (std::size_t c = 0; c < row.columns.size(); ++c)
        places.append(QString::number(c));
    EXPECT_EQ(
        file.header.value(3),
        QStringLiteral(
            "Частота (скан/с);%1;часы платы;Интервал преобразований (с);0.00001;Номер преобразования;%2")
            .arg(row.rate)
            .arg(places.join(u';')));
    // Three checks together show that no scan is missing: no gap line, the full number of rows,
    // and the last row at the time its number gives. For 1562 scans at 3125 per second that is
    // 1561 / 3125 = 0.49952 s.
    EXPECT_TRUE(file.others.isEmpty()) << "a gap: " << file.others.join(u'|').toStdString();
    ASSERT_EQ(file.times.size(), static_cast<std::size_t>(scans));
    EXPECT_DOUBLE_EQ(file.times.back(), static_cast<double>(scans - 1) / row.rate);
    expectConstants(file, row.columns);
}

// The columns expected of the row that asks for "0-31", in the same order.
std::vector<int> allChannels() {
    std::vector<int> channels;
    for (int c = 0; c < card::Channels; ++c)
        channels.push_back(c);
    return channels;
}

// The shipped driver's rows stop at two channels: the header has to name the card's clock, and
// with three or more this driver leaves the pacing to the computer.
INSTANTIATE_TEST_SUITE_P(
    Model, FullRate,
    ::testing::Values(RateCase{"ShippedOne", card::Shipped, "0", 100000, {0}},
                      RateCase{"ShippedTwo", card::Shipped, "0,1", 50000, {0, 1}},
                      RateCase{"MendedOne", card::Mended, "3", 100000, {3}},
                      RateCase{"MendedTwo", card::Mended, "1,2", 50000, {1, 2}},
                      RateCase{"MendedEight", card::Mended, "0-7", 12500, {0, 1, 2, 3, 4, 5, 6, 7}},
                      RateCase{"MendedAll", card::Mended, "0-31", 3125, allChannels()}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// Channel 25 (2.326 V) on each of the card's nine ranges: inside some, clipped at the end of
// the narrow ones, and from 0 on the unipolar ones. The summary names it where it is clipped.
TEST_F(LogOnTheCard, ScansAreRightOnEachOfTheNineRanges) {
    // The index serves both as the logger's -r and as the place in card::Ranges, so the table has
    // to keep the order in which the program numbers the ranges.
    for (int range = 0; range < static_cast<int>(card::Ranges.size()); ++range) {
        // The previous range's file goes first, so that what is read below can only come from this
        // run.
        QFile::remove(output());
        const Finished finished =
            record(card::Shipped, {"-c", "25", "-r", QString::number(range), "-f", "100", "-n", "3"});
        ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
        const LogFile file = read();
        EXPECT_TRUE(file.header.value(4).contains(QString::fromUtf8(card::Ranges[range].label)))
            << file.header.value(4).toStdString();
        ASSERT_EQ(file.columns.size(), 1u);
        EXPECT_EQ(file.columns[0].size(), 3u);
        for (const double value : file.columns[0])
            EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(card::constantVolts(25, range)))
                << card::Ranges[range].label;
        // An input beyond the range reads as the range's end, so touching an end already counts as
        // clipped; that is why the comparisons include equality.
        const double volts = card::constantVolts(25, range);
        const bool clipped = volts <= card::Ranges[range].low || volts >= card::Ranges[range].high;
        // Comparing the two truths checks both directions: the remark has to be there when the
        // value is clipped and absent when it is inside. Its "3 значения" are the three scans of
        // -n 3, so the count and the text have to change together.
        EXPECT_EQ(
            finished.err.contains(QStringLiteral("; у края диапазона (не измерения): канал 25 - 3 значения")),
            clipped)
            << finished.err.toStdString();
    }
}

// Refused in one line that says why: the card's limit counts the conversions really made, and
// the driver as shipped has the computer pace three channels or more.
TEST_F(LogOnTheCard, RatesBeyondTheCardOrTheComputerArePacingAreRefusedInOneLine) {
    // The first row is one scan per second over the card's 100,000 conversions. The second asks
    // for 2 * 50000 = 100,000 samples, which would just fit, but channel 1 is converted too and
    // makes it 150,000. The third is 8 * 12500 = 100,000, a rate FullRate records on the mended
    // driver, so here the refusal comes from the computer's pacing and not from the card's limit.
    const struct {
        int device;
        const char* channels;
        const char* rate;
        const char* says;
    } cases[] = {
        {card::Mended, "0", "100001", "Scan rate out of the board's range"},
        {card::Mended, "0,2", "50000", "Scan rate out of the board's range"}, // 3 conversions a scan
        {card::Shipped, "0-7", "12500", "install the mended adv_pci1710"},
    };
    for (const auto& row : cases) {
        // The count ends the run soon even if a row is accepted, so that the test fails instead of
        // hanging.
        const Finished finished = record(row.device, {"-c", row.channels, "-f", row.rate, "-n", "1000"});
        EXPECT_EQ(finished.status, 1) << row.channels << ' ' << row.rate;
        EXPECT_EQ(finished.err.count(u'\n'), 1) << finished.err.toStdString();
        EXPECT_THAT(finished.err.toStdString(), HasSubstr(row.says));
        // The rows share one output path, so a file left by an earlier row would fail here too.
        EXPECT_FALSE(QFileInfo::exists(output())) << "a file for a run that never started";
    }
}

// At 10 scans per second half the FIFO would take 205 s to fill: the card wakes at every scan.
TEST_F(LogOnTheCard, CountedRunAtTenScansASecondEndsAtItsFifthScan) {
    QElapsedTimer clock;
    clock.start();
    const Finished finished = record(card::Shipped, {"-c", "0", "-n", "5", "-f", "10"});
    // Taken before the file is read, so it covers the program's start, its run and its exit. The
    // fifth scan is due 0.4 s after the first, which leaves about 0.6 s for the rest.
    const qint64 took = clock.elapsed();
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    EXPECT_LT(took, 1000) << "ms for 5 scans at 10/s";
    EXPECT_EQ(read().times.size(), 5u);
}

// The parameter is the signal that ends the run.
class StopAfterThreeSeconds : public LogOnTheCard, public ::testing::WithParamInterface<int> {};

// SIGKILL gives the program no chance to write anything more, so the scans have to be in the file
// already as they come; SIGINT lets it finish in order.
TEST_P(StopAfterThreeSeconds, KeepsAtLeast29Scans) {
    QProcess log;
    // Without -n the run has no end of its own: the signal below stops it.
    start(log, {"-d", QString::number(card::Shipped), "-c", "0", "-f", "10", "-q", "--decimal-point", "-o",
                output()});
    // Waiting for the first scan keeps the program's start-up out of the time measured by the
    // sleep.
    ASSERT_TRUE(waitForScans(1)) << "no first scan";
    // From the first scan at 0 s, 2.9 s at 10 scans per second bring 29 more, 30 in all; asking
    // for 29 leaves room for one still on its way.
    QThread::msleep(2900);
    ::kill(static_cast<pid_t>(log.processId()), GetParam());
    const Finished finished = collect(log);
    // A process killed by SIGKILL has no exit status of its own to check.
    if (GetParam() == SIGINT) {
        EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    }
    const LogFile file = read();
    EXPECT_GE(file.times.size(), 29u);
    expectConstants(file, {0});
}

INSTANTIATE_TEST_SUITE_P(Model, StopAfterThreeSeconds, ::testing::Values(SIGKILL, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGKILL ? "Sigkill" : "CtrlC");
                         });

// Finds the rising edges in the recorded column and compares the distance between neighbours with
// the model's period.
TEST_F(LogOnTheCard, SquareWavesPeriodReadsFromTheFile) {
    const Finished finished = record(card::Shipped, {"-c", "30", "-f", "10000", "-n", "2000"});
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const LogFile file = read();
    ASSERT_EQ(file.columns.size(), 1u);
    // A level between the wave's two, on range 0, since the run names no range of its own.
    const double middle = card::voltsOf(card::Ranges[0], 2000);
    std::vector<double> rising;
    // An edge is a pair of scans, the earlier below the middle and the later at or above it, so
    // the search starts at the second scan. The edge takes the later scan's time.
    for (std::size_t k = 1; k < file.times.size(); ++k)
        if (file.columns[0][k - 1] < middle && file.columns[0][k] >= middle)
            rising.push_back(file.times[k]);
    // Without edges the loop below would check nothing and pass.
    ASSERT_GE(rising.size(), 10u);
    // At 10,000 scans per second an edge is seen up to one scan (0.1 ms) late, so a distance can
    // be off by nearly 1e-4 s; the tolerance adds a tenth for rounding.
    for (std::size_t i = 1; i < rising.size(); ++i)
        EXPECT_NEAR(rising[i] - rising[i - 1], card::SquarePeriodSeconds, 1.1e-4);
}

TEST_F(LogOnTheCard, DifferentialInputsAreTheEvenChannelsOfEachPair) {
    // The logger inherits this process's environment, so the variable has to be set before the
    // run. It would stay for later tests if the fixture's destructor did not remove it.
    qputenv("ADSAPI_COMEDI_AREF", "differential");
    const Finished odd = record(card::Mended, {"-c", "0,3", "-n", "5"});
    EXPECT_EQ(odd.status, 1);
    EXPECT_EQ(odd.err.count(u'\n'), 1) << odd.err.toStdString();
    EXPECT_THAT(odd.err.toStdString(), HasSubstr("odd channel cannot be a differential input"));
    const struct {
        int device;
        const QString& pacing;
    } cases[] = {{card::Shipped, ComputerClock}, {card::Mended, CardClock}};
    // The same request goes to both drivers: the shipped one falls back on the computer's clock,
    // the mended one keeps the card's.
    for (const auto& row : cases) {
        QFile::remove(output());
        // Pairs 4, 2 and 0: a run of three pairs, which only the mended driver takes.
        const Finished finished = record(row.device, {"-c", "4,0", "-f", "100", "-n", "5"});
        ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
        const LogFile file = read();
        // Three conversions a scan: the card's timer runs at the nearest 100 ns step.
        EXPECT_EQ(file.header.value(3).section(u';', 2, 2), row.pacing) << file.header.value(3).toStdString();
        // A third of 10 ms is 33333.3 steps of 100 ns, so on the card's timer the scans need not
        // fall on exact hundredths of a second. The number of scans is checked here, not their
        // times.
        EXPECT_EQ(file.times.size(), 5u);
        expectConstants(file, {4, 0});
    }
}

// --aref hands the library its reference, over what the environment says.
TEST_F(LogOnTheCard, ReferenceOptionOutweighsTheEnvironment) {
    // At this point the environment says nothing, so the refusal of channel 3 can only come from
    // the option.
    const Finished paired = record(card::Mended, {"-c", "0,3", "-n", "5", "--aref", "differential"});
    EXPECT_EQ(paired.status, 1);
    EXPECT_THAT(paired.err.toStdString(), HasSubstr("odd channel cannot be a differential input"));
    qputenv("ADSAPI_COMEDI_AREF", "differential");
    // If the environment won, channel 3 would be refused as above with status 1; a recorded column
    // for it proves that the option did.
    const Finished grounded = record(card::Mended, {"-c", "0,3", "-f", "100", "-n", "5", "--aref", "ground"});
    ASSERT_EQ(grounded.status, 0) << grounded.err.toStdString();
    expectConstants(read(), {0, 3});
}

// The one line has to give the reason and also the two places where the user can look further.
TEST_F(LogOnTheCard, ACardWithoutAnInterruptSaysSoInOneLine) {
    const Finished finished = record(card::WithoutInterrupt, {"-c", "0", "-n", "5"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err.count(u'\n'), 1) << finished.err.toStdString();
    EXPECT_THAT(finished.err.toStdString(), HasSubstr("No timed recording on this card: no interrupt"));
    EXPECT_THAT(finished.err.toStdString(), HasSubstr("dmesg"));
    EXPECT_THAT(finished.err.toStdString(), HasSubstr("/proc/interrupts"));
}

// comedi keeps the largest buffer small for the test, so a reader that pauses overruns it.
class SmallBuffer {
public:
    // The old limit is read before it is changed, for the destructor to put back. Lowering the
    // limit alone leaves the present buffer as it is, so the buffer's own size is set as well.
    SmallBuffer(int number, unsigned int bytes) {
        device_ = comedi_open(QStringLiteral("/dev/comedi%1").arg(number).toLatin1().constData());
        before_ = comedi_get_max_buffer_size(device_, 0);
        comedi_set_max_buffer_size(device_, 0, bytes);
        comedi_set_buffer_size(device_, 0, bytes);
    }
    // The limit belongs to the device and outlasts this handle, so it is restored before the
    // handle is closed; otherwise later runs on the card would keep the small buffer.
    ~SmallBuffer() {
        comedi_set_max_buffer_size(device_, 0, static_cast<unsigned int>(before_));
        comedi_close(device_);
    }
    // A copy would restore the limit and close the same handle a second time.
    SmallBuffer(const SmallBuffer&) = delete;
    SmallBuffer& operator=(const SmallBuffer&) = delete;

private:
    comedi_t* device_;
    int before_;
};

TEST_F(LogOnTheCard, APausedReaderGivesAGapLineAndExitStatus3) {
    // Declared before the process, so it is destroyed after it: the buffer stays small for as long
    // as the logger may run.
    const SmallBuffer small(card::Shipped, 16384); // 8192 samples: 82 ms at 100,000 per second
    QProcess log;
    start(log, {"-d", QString::number(card::Shipped), "-c", "0", "-f", "100000", "-n", "60000", "-q",
                "--decimal-point", "-o", output()});
    // The stop has to fall in a run that already delivers; 2048 scans are the first 20 ms of the
    // 600 ms that 60000 scans take.
    ASSERT_TRUE(waitForScans(2048)) << "no first wake-up";
    ::kill(static_cast<pid_t>(log.processId()), SIGSTOP);
    // The buffer holds 82 ms, so a stop of 300 ms overruns it by some 200 ms of samples.
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(log.processId()), SIGCONT);
    const Finished finished = collect(log);
    EXPECT_EQ(finished.status, 3) << finished.err.toStdString();
    const LogFile file = read();
    // ASSERT, because front() on an empty list is not allowed.
    ASSERT_FALSE(file.others.isEmpty()) << "the overrun was hidden";
    EXPECT_TRUE(file.others.front().startsWith(QStringLiteral("Пропущено сканов;")));
    // The scans kept around the gap still have to hold the channel's exact value.
    expectConstants(file, {0});
}

// The command lines of the README's logger examples, without their comments.
QStringList readmeExamples() {
    // Takes the first sh block after the logger's heading and keeps the lines that start with the
    // program's name.
    QFile readme(QStringLiteral(KESTROVA_README));
    // EXPECT and not ASSERT: ASSERT returns without a value, which a function that returns a list
    // cannot do.
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly)) << KESTROVA_README;
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype block =
        text.indexOf(QStringLiteral("\n```sh\n"), text.indexOf(QStringLiteral("\n## The logger\n")));
    // The opening fence carries "sh", so this pattern passes over it and finds the closing one.
    const qsizetype end = text.indexOf(QStringLiteral("\n```\n"), block + 1);
    QStringList examples;
    // A comment starts at a # with white space on both sides: "kestrova-log -c 0  # one channel"
    // becomes "kestrova-log -c 0", while a # inside a word stays.
    for (const QString& line : text.mid(block, end - block).split(u'\n'))
        if (line.startsWith(QStringLiteral("kestrova-log")))
            examples << line.section(QRegularExpression(QStringLiteral("\\s+#\\s")), 0, 0).trimmed();
    return examples;
}

// Every example of the README, from a shell as written, on the mended model: the board chosen,
// and a condition on the stand-in's swinging channel 1 put on the card's sawtooth (channel 31).
TEST_F(LogOnTheCard, TheReadmesExamplesRun) {
    const QStringList examples = readmeExamples();
    // Guards against a README whose heading or block has changed: with no lines found, the loop
    // would pass without running anything.
    ASSERT_GE(examples.size(), 5);
    // A copy of each line, since it is rewritten below.
    for (QString line : examples) {
        // The recorded channel and the condition's channel are changed together, so that the
        // condition still refers to a channel in the recording.
        if (line.contains(QStringLiteral("-when 1:")))
            line.replace(QStringLiteral("-c 1 "), QStringLiteral("-c 31 "))
                .replace(QStringLiteral("-when 1:"), QStringLiteral("-when 31:"));
        // The README's short name becomes the path of the program under test, followed by the
        // board, so the example's own options come after -d.
        line.replace(QStringLiteral("kestrova-log"), program() + QStringLiteral(" -d %1").arg(card::Mended));
        // A fresh folder for each example, so the files found afterwards are that example's own.
        const QTemporaryDir folder;
        QProcess shell;
        shell.setWorkingDirectory(folder.path());
        // An example that reads its input meets the end at once instead of waiting for a keyboard.
        shell.setStandardInputFile(QProcess::nullDevice());
        // Through a shell, so that quotes, pipes and redirections in an example work as they do
        // for a reader who types it.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
        const Finished finished = collect(shell, 60);
        SCOPED_TRACE(line.toStdString());
        const QByteArray out = finished.out.toUtf8();
        EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        for (const QString& name : files) {
            if (name.endsWith(u".wav")) {
                // libsndfile wants this structure zeroed before it opens a file for reading.
                SF_INFO info{};
                SNDFILE* sound =
                    sf_open(QFile::encodeName(folder.filePath(name)).constData(), SFM_READ, &info);
                // A null `sound` means the file could not be opened; it is tested first, so `info`
                // is read only after a successful open.
                EXPECT_TRUE(sound && info.frames > 0) << "no first scan in " << name.toStdString();
                if (sound)
                    sf_close(sound);
                continue;
            }
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // A line that starts with "0;" after the end of another is the scan at time 0, so a
            // header alone does not pass.
            EXPECT_TRUE(file.readAll().contains("\r\n0;")) << "no first scan in " << name.toStdString();
        }
        // Listing the boards records nothing, so it is judged by its text. Any other example has
        // to leave files, checked above, or else its scans on standard output.
        if (line.contains(QStringLiteral("--list"))) {
            for (const card::Range& range : card::Ranges)
                EXPECT_TRUE(out.contains(range.label)) << "every range of the card: " << range.label;
            EXPECT_TRUE(out.contains("pci1713 /dev/comedi3")) << "a card without an interrupt is listed";
        } else if (files.isEmpty()) {
            EXPECT_TRUE(out.contains("\r\n0;")) << "no scan on standard output";
        }
    }
}

} // namespace
} // namespace kestrova::testing
