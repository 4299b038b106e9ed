// Two programs on one card: a recording holds the card from its start to its end, whatever
// paces it, so the program that comes second is refused, at its start in one line or, in the
// window program, reading by reading, and the recording stays whole.

#include "card_log_fixture.h"
#include "card_model.h"
#include "comedi_program.h"

#include <QFileInfo>
#include <csignal>
#include <gmock/gmock.h>

namespace kestrova::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const char* const Busy = "Плата занята: с неё идёт запись другой программы";

struct PairCase {
    const char* name;
    // Channels of the recording that holds the card, at 10 scans/s: slow enough that the second
    // program's start beside it on the virtual machine makes no scan of the computer's late.
    const char* first;
    const char* second; // and of the one that comes after it
};

void PrintTo(const PairCase& row, std::ostream* out) {
    *out << row.first << " then " << row.second;
}

class TwoRecordings : public LogOnTheCard, public ::testing::WithParamInterface<PairCase> {};

// On the driver as shipped three channels are paced by the computer, one by the card.
TEST_P(TwoRecordings, TheSecondIsRefusedInOneLineAndTheFirstStaysWhole) {
    const PairCase& row = GetParam();
    QProcess first;
    start(first, recording(card::Shipped, {"-c", row.first, "-f", "10", "-r", "0"}, output()));
    ASSERT_TRUE(waitForScans(5)) << "the first recording did not begin";
    const QString secondFile = work.filePath(QStringLiteral("second.csv"));
    const Finished second =
        run(recording(card::Shipped, {"-c", row.second, "-f", "100", "-n", "50"}, secondFile));
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err.count(u'\n'), 1) << second.err.toStdString();
    EXPECT_THAT(second.err.toStdString(), HasSubstr(Busy));
    EXPECT_FALSE(QFileInfo::exists(secondFile)) << "a file for a refused run";

    // The first goes on after it, and ends in order.
    const int before = static_cast<int>(read().times.size());
    ASSERT_TRUE(waitForScans(before + 5)) << "the first recording stopped";
    ::kill(static_cast<pid_t>(first.processId()), SIGINT);
    const Finished ended = collect(first);
    EXPECT_EQ(ended.status, 0) << ended.err.toStdString();
    EXPECT_THAT(ended.err.toStdString(), HasSubstr("потерь нет"));
    const LogFile file = read();
    EXPECT_TRUE(file.others.isEmpty()) << file.others.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Model, TwoRecordings,
                         ::testing::Values(PairCase{"ComputerPacedThenCardTimed", "0-2", "0"},
                                           PairCase{"CardTimedThenComputerPaced", "0", "0-2"},
                                           PairCase{"CardTimedThenCardTimed", "0", "1"},
                                           PairCase{"ComputerPacedThenComputerPaced", "0-2", "3-5"}),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return std::string(info.param.name);
                         });

class ReadingsDuringARecording : public ComediProgram, public ::testing::WithParamInterface<const char*> {
protected:
    // kestrova-log and the comedi library in a folder of their own.
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROVA_LOG_PROGRAM), folder.filePath("kestrova-log")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(COMEDI_DRIVER_DIR "/libadsapi32.so"),
                                folder.filePath(QStringLiteral("libadsapi32.so"))));
        QFile::setPermissions(folder.filePath("kestrova-log"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    QTemporaryDir folder;
};

// The window program's readings on the card that kestrova-log records from say so in the
// "Error!!" box, once, and its measurement writes nothing; the recording loses nothing.
TEST_P(ReadingsDuringARecording, SayInRussianThatTheCardIsBusy) {
    QProcess log;
    log.setWorkingDirectory(folder.path());
    // Slow enough that the window program's start beside it on the virtual machine's one
    // processor makes no scan of the computer's late.
    log.start(folder.filePath("kestrova-log"),
              {"-d", QString::number(card::Shipped), "-c", GetParam(), "-f", "10", "-q", "-o", "run.csv"});
    ASSERT_TRUE(log.waitForStarted(10000));
    ASSERT_TRUE(waitForLines(folder.filePath("run.csv"), 3)) << "no recording";

    start();
    chooseItem(*controls().lstDevice, card::Shipped);
    chooseItem(*controls().lstChannel, 5);
    setFields(controls(), "10", "3", "4");
    controls().cmdRun->click();
    ASSERT_NE(runForm(), nullptr);
    for (int tick = 0; tick < 3; ++tick)
        this->tick();
    EXPECT_THAT(texts("Error!!"), ElementsAre(QString::fromUtf8(Busy))) << "once, not at every tick";
    EXPECT_EQ(counter(), 0);

    ::kill(static_cast<pid_t>(log.processId()), SIGINT);
    ASSERT_TRUE(log.waitForFinished(30000));
    const std::string err = log.readAllStandardError().toStdString();
    EXPECT_EQ(log.exitCode(), 0) << err;
    EXPECT_THAT(err, HasSubstr("потерь нет"));
}

INSTANTIATE_TEST_SUITE_P(Model, ReadingsDuringARecording, ::testing::Values("0", "0-2"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "CardTimed" : "ComputerPaced");
                         });

} // namespace
} // namespace kestrova::testing
