#include "log_format/log_description.h"
#include "program_fixture.h"
#include "qt_print.h"
#include "support/small_file_system.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <sndfile.h>

namespace kestrova::logger::testing {
namespace {

// A number as Python's repr gives a float: the shortest digits, ".0" for a whole one.
QString pythonRepr(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    QString number = QString::fromLatin1(text, end - text);
    return number.contains(u'.') || number.contains(u'e') ? number : number + QStringLiteral(".0");
}

// The frames of a log as libsndfile reads it, and the rate of its header.
struct Frames {
    SF_INFO info{};
    std::vector<float> values;
};

Frames framesOf(const QString& path) {
    Frames frames;
    SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &frames.info);
    if (!sound)
        return frames;
    frames.values.resize(std::size_t(frames.info.frames * frames.info.channels));
    sf_readf_float(sound, frames.values.data(), frames.info.frames);
    sf_close(sound);
    return frames;
}

class WavLogProgram : public LogProgram {
protected:
    void SetUp() override { configure(rampBoard()); }
};

// What our chunk says of a log, read from the file's bytes.
log_format::LogDescription chunkOf(const QString& path) {
    QFile file(path);
    log_format::LogDescription log;
    if (!file.open(QIODevice::ReadOnly))
        return log;
    const QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(log_format::WavChunkId);
    if (at < 0 || at + 8 > bytes.size())
        return log;
    quint32 size = 0;
    std::memcpy(&size, bytes.constData() + at + 4, sizeof size);
    const QByteArray text = bytes.mid(at + 8, size);
    log_format::readWavChunk(std::string_view(text.constData(), std::size_t(text.size())), log);
    return log;
}

struct GapCase {
    const char* what;
    int lost;  // at 1000 scans/s, from scan 100 on
    bool kept; // as NaN frames in the one file
};

void PrintTo(const GapCase& row, std::ostream* out) {
    *out << row.what;
}

class WavGaps : public WavLogProgram, public ::testing::WithParamInterface<GapCase> {};

// A gap of at most a second of scans is NaN frames; a longer one ends the file and the run goes
// on in the next numbered one, whose header starts at its first scan: no file has more than a
// second of NaN, and each one's frames are its scans at their times.
TEST_P(WavGaps, AreNanFramesUpToASecondAndANewFileBeyond) {
    const GapCase& row = GetParam();
    configure(rampBoard("stream-overrun 100 " + QByteArray::number(row.lost) + "\n"));
    const Finished finished = run({"-c", "0-1", "-f", "1000", "-n", "2000", "-q", "-o", "g.wav"});
    ASSERT_EQ(finished.status, 3) << finished.err.constData();
    const QString err = QString::fromUtf8(finished.err);
    const Frames first = framesOf(workFile(QStringLiteral("g.wav")));
    ASSERT_EQ(first.info.channels, 2);
    const Frames next = framesOf(workFile(QStringLiteral("g_1.wav")));
    EXPECT_EQ(QFile::exists(workFile(QStringLiteral("g_1.wav"))), !row.kept);
    if (row.kept) {
        ASSERT_EQ(first.info.frames, 2000);
        EXPECT_TRUE(err.contains(QStringLiteral("записано сканов: %1 в g.wav (").arg(2000 - row.lost)))
            << err.toStdString();
        for (sf_count_t f = 0; f < 2000; ++f) {
            const float value = first.values[std::size_t(f) * 2];
            if (f >= 100 && f < 100 + row.lost)
                ASSERT_TRUE(std::isnan(value)) << f;
            else
                ASSERT_EQ(value, float(double(f) / 1000)) << f;
        }
        return;
    }
    EXPECT_TRUE(err.contains(QStringLiteral("в g.wav и g_1.wav ("))) << err.toStdString();
    ASSERT_EQ(first.info.frames, 100);
    for (sf_count_t f = 0; f < 100; ++f)
        ASSERT_EQ(first.values[std::size_t(f) * 2], float(double(f) / 1000)) << f;
    ASSERT_EQ(next.info.frames, 2000 - 100 - row.lost);
    for (sf_count_t f = 0; f < next.info.frames; ++f)
        ASSERT_EQ(next.values[std::size_t(f) * 2], float(double(100 + row.lost + f) / 1000)) << f;
    const log_format::LogDescription before = chunkOf(workFile(QStringLiteral("g.wav")));
    const log_format::LogDescription after = chunkOf(workFile(QStringLiteral("g_1.wav")));
    ASSERT_TRUE(before.start.isValid() && after.start.isValid());
    EXPECT_EQ(before.start.msecsTo(after.start), 100 + row.lost)
        << "ms from the first scan to the next file's";
    EXPECT_EQ(after.columns.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, WavGaps,
                         ::testing::Values(GapCase{"half a second of scans", 500, true},
                                           GapCase{"a second of scans", 1000, true},
                                           GapCase{"one scan more than a second", 1001, false}));

// Two billion scans lost at 2,000,000 samples per second: a NaN frame each would be 256 GB. On
// a small disk the run writes none of them, and SIGTERM during the gap ends it in order.
TEST_F(WavLogProgram, TerminationSignalDuringALongGapEndsTheRunWithoutFillingTheDisk) {
    kestrova::testing::SmallFileSystem disk(4LL * 1024 * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().constData();
    configure(rampBoard("stream-overrun 1000 2000000000\n"));
    const QString path = disk.path() + QStringLiteral("/long.wav");
    QProcess program;
    start(program, {"-c", "0-31", "-f", "62500", "-o", path});
    for (int wait = 0; wait < 500 && QFileInfo(path).size() < 1000LL * 32 * 4; ++wait)
        QThread::msleep(20);
    ASSERT_GE(QFileInfo(path).size(), 1000LL * 32 * 4) << "no first scans";
    // Well into the gap, which the stand-in ends 32,000 s later.
    QThread::msleep(200);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const Finished finished = collect(program, 10);
    EXPECT_EQ(finished.status, 3) << finished.err.constData();
    EXPECT_TRUE(QString::fromUtf8(finished.err).contains(QStringLiteral("остановлено сигналом")))
        << finished.err.constData();
    const Frames frames = framesOf(path);
    EXPECT_EQ(frames.info.frames, 1000);
    EXPECT_FALSE(QFile::exists(disk.path() + QStringLiteral("/long_1.wav"))) << "a file for no scan";
}

// Read as a user's Python reads it (Debian's soundfile and numpy): the exact rate from our
// chunk, the columns' names, the stand-in's values and the lost scans as a run of NaN frames.
TEST_F(WavLogProgram, ReadInPythonAsTheStandInGaveIt) {
    configure(rampBoard("stream-overrun 10 5\n"));
    const Finished finished = run({"-c", "0-2", "-f", "64", "-n", "20", "--name", "1:Опора", "-o", "o.wav"});
    ASSERT_EQ(finished.status, 3) << finished.err.constData();
    EXPECT_TRUE(QString::fromUtf8(finished.err).contains(QStringLiteral("в o.wav")))
        << finished.err.constData();
    QProcess python;
    python.start(QStringLiteral(KESTROVA_PYTHON),
                 {QStringLiteral(READ_WAV_LOG_SCRIPT), workFile(QStringLiteral("o.wav"))});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QStringList expected{
        QStringLiteral("rate;64.0;64"),
        QStringLiteral("columns;Канал 0 [±10 V] (В);Канал 1 «Опора» [±10 V] (В);Канал 2 [±10 V] (В)")};
    for (int scan = 0; scan < 20; ++scan) {
        if (scan == 10)
            expected << QStringLiteral("gap;5;10");
        if (scan >= 10 && scan < 15)
            continue;
        // Channel 0 reads its own time in volts, channel 1 2.5 V, channel 2 -1.25 V.
        const QString time = pythonRepr(scan / 64.0);
        expected << QStringList{time, time, QStringLiteral("2.5"), QStringLiteral("-1.25")}.join(u';');
    }
    EXPECT_EQ(lines, expected);
}

// Written as it arrives, with the header's sizes kept up to date: after a SIGKILL every reader
// opens the file as it is and finds every scan one after the other, with no repair step.
TEST_F(WavLogProgram, SigkillLeavesAFileEveryReaderOpens) {
    QProcess program;
    start(program, {"-c", "0-7", "-f", "1000", "-o", "k.wav"});
    ASSERT_TRUE(grows(program, QStringLiteral("k.wav"), 64LL * 1024));
    program.kill();
    program.waitForFinished();
    const Frames frames = framesOf(workFile(QStringLiteral("k.wav")));
    ASSERT_EQ(frames.info.channels, 8);
    EXPECT_EQ(frames.info.samplerate, 1000);
    ASSERT_GT(frames.info.frames, 1500);
    EXPECT_GE(double(QFile(workFile(QStringLiteral("k.wav"))).size()), double(frames.info.frames) * 32);
    for (sf_count_t f = 0; f < frames.info.frames; ++f) {
        ASSERT_EQ(frames.values[std::size_t(f) * 8], float(double(f) / 1000)) << f;
        ASSERT_EQ(frames.values[std::size_t(f) * 8 + 7], -1.25f) << f;
    }
}

// A signal ends a run of the WAV form in order: every scan read is in the file, the summary said.
TEST_F(WavLogProgram, TerminationSignalEndsTheRunInOrder) {
    QProcess program;
    start(program, {"-c", "0-3", "-f", "1000", "-o", "t.wav"});
    ASSERT_TRUE(grows(program, QStringLiteral("t.wav"), 8 * 1024));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const Finished finished = collect(program, 10);
    EXPECT_EQ(finished.status, 0) << finished.err.constData();
    EXPECT_TRUE(QString::fromUtf8(finished.err).contains(QStringLiteral("остановлено сигналом")))
        << finished.err.constData();
    const QRegularExpressionMatch written =
        QRegularExpression(QStringLiteral("записано сканов: (\\d+) ")).match(QString::fromUtf8(finished.err));
    ASSERT_TRUE(written.hasMatch()) << finished.err.constData();
    const Frames frames = framesOf(workFile(QStringLiteral("t.wav")));
    EXPECT_EQ(frames.info.frames, written.captured(1).toLongLong());
    for (sf_count_t f = 0; f < frames.info.frames; ++f)
        ASSERT_EQ(frames.values[std::size_t(f) * 4], float(double(f) / 1000)) << f;
}

// A full disk stops the run with the CSV's one line and exit 1, and leaves a valid file of whole frames.
TEST_F(WavLogProgram, FullDiskStopsWithOneLineKeepingAValidFile) {
    kestrova::testing::SmallFileSystem disk(512LL * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().constData();
    const QString path = disk.path() + QStringLiteral("/full.wav");
    const Finished finished = run({"-c", "0-3", "-f", "100000", "-o", path});
    expectFailedInOneLine(finished, QStringLiteral("kestrova-log: диск заполнен: запись в «"));
    const Frames frames = framesOf(path);
    ASSERT_GT(frames.info.frames, 256 * 1024 / 16);
    for (sf_count_t f = 0; f < frames.info.frames; ++f)
        ASSERT_EQ(frames.values[std::size_t(f) * 4 + 1], 2.5f) << f;
}

// A size limit stops the run as a full disk does: one line, exit 1, a valid file of whole frames.
TEST_F(WavLogProgram, FileSizeLimitStopsWithOneLineKeepingAValidFile) {
    QProcess bash;
    prepare(bash);
    QProcessEnvironment environment = bash.processEnvironment();
    environment.insert(QStringLiteral("P"), QStringLiteral(KESTROVA_LOG_PROGRAM));
    bash.setProcessEnvironment(environment);
    bash.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"), QStringLiteral("ulimit -f 100; exec \"$P\" -c 0-3 -f 100000 -o big.wav")});
    const Finished finished = collect(bash, 30);
    EXPECT_EQ(finished.status, 1);
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
    EXPECT_TRUE(err.contains(QStringLiteral("превышен предел размера файла"))) << finished.err.constData();
    const Frames frames = framesOf(workFile(QStringLiteral("big.wav")));
    EXPECT_GT(frames.info.frames, 50 * 1024 / 16);
    EXPECT_LE(QFile(workFile(QStringLiteral("big.wav"))).size(), 100 * 1024);
    for (sf_count_t f = 0; f < frames.info.frames; ++f)
        ASSERT_EQ(frames.values[std::size_t(f) * 4 + 2], -1.25f) << f;
}

// With --format wav the default names are Log.wav, Log_1.wav, ...: never over an earlier file.
TEST_F(WavLogProgram, DefaultNamesOfTheWavForm) {
    ASSERT_EQ(run({"-n", "3", "-q", "--format", "wav"}).status, 0);
    ASSERT_EQ(run({"-n", "5", "-q", "--format", "wav"}).status, 0);
    EXPECT_EQ(framesOf(workFile(QStringLiteral("Log.wav"))).info.frames, 3);
    EXPECT_EQ(framesOf(workFile(QStringLiteral("Log_1.wav"))).info.frames, 5);
    EXPECT_FALSE(QFile::exists(workFile(QStringLiteral("Log.csv"))));
}

} // namespace
} // namespace kestrova::logger::testing
