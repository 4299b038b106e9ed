#include "followed_file.h"
#include "log_columns.h"
#include "log_file.h"
#include "sound_file/log_chunk.h"
#include "support/peak_memory.h"
#include "wav_log_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sndfile.h>

namespace kestrova::plot {
namespace {

using logger::ColumnSource;
using logger::WavLogWriter;
using testing::recordingOf;

log_format::LogDescription description() {
    log_format::LogDescription log;
    log.start = QDateTime(QDate(2027, 1, 3), QTime(12, 0, 0, 250), Qt::UTC);
    log.board = QStringLiteral("PCI-1713 I/O=E800H");
    log.rate = 999.75;
    log.columns = {{QStringLiteral("Канал 0 [±10 V] (В)")},
                   {QStringLiteral("Канал 3 «Печь» [0-5 V] (°C)"), 50, 0}};
    return log;
}

// Written by the logger's own writer; scan i holds i / 16 volts on channel 0, 1 - i / 32 on channel 1.
class WavLogReading : public ::testing::Test {
protected:
    void SetUp() override {
        path = QFile::encodeName(folder.filePath(QStringLiteral("run.wav")));
        writer = std::make_unique<WavLogWriter>(logger::LogFile::create(path),
                                                std::vector<ColumnSource>{{0}, {1, true, 50, 0}});
    }
    void scans(std::int64_t first, std::int64_t count) {
        for (std::int64_t i = first; i < first + count; ++i) {
            const float volts[] = {float(i) / 16, 1 - float(i) / 32};
            writer->scan(i, volts);
        }
    }
    FileFollower& reader() {
        if (!file_.hasFile())
            file_.open(path);
        return file_;
    }
    void readAll() {
        do
            reader().read(1 << 20);
        while (!reader().caughtUp());
    }
    const LogRecording& log() const { return recordingOf(file_); }
    // Written a while ago: a young file without our chunk may still be getting it.
    void makeOld() {
        QFile file(QFile::decodeName(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    // In the logger's place, a WAV file of one channel in this encoding (GSM 6.10 holds no more)
    // with our chunk, as another program could write one: each frame 0.25.
    void writeOneChannel(int format, sf_count_t frames) {
        writer.reset();
        QFile::remove(QFile::decodeName(path));
        SF_INFO info{0, 8000, 1, format, 0, 0};
        SNDFILE* sound = sf_open(path.constData(), SFM_WRITE, &info);
        ASSERT_TRUE(sound) << sf_strerror(nullptr);
        log_format::LogDescription log = description();
        log.columns.resize(1);
        QByteArray text = log_format::wavChunkText(log);
        ASSERT_EQ(sound_file::setLogChunk(sound, text), SF_ERR_NO_ERROR);
        const std::vector<float> values(std::size_t(frames), 0.25f);
        sf_writef_float(sound, values.data(), frames);
        sf_close(sound);
    }
    void expectScans(qsizetype index, std::int64_t first, std::int64_t count) {
        for (std::int64_t i = first; i < first + count; ++i, ++index) {
            ASSERT_EQ(log().scanNumber(index), i);
            ASSERT_EQ(log().column(0).at(index), float(i) / 16);
            ASSERT_EQ(log().column(1).at(index), float(50 * double(1 - float(i) / 32)));
        }
    }

    QTemporaryDir folder;
    QByteArray path;
    std::unique_ptr<WavLogWriter> writer;
    FileFollower file_;
};

// The same recording as the CSV form gives: the header from our chunk, a NaN run as a gap.
TEST_F(WavLogReading, HeaderValuesAndGapsAsTheLoggerWroteThem) {
    writer->begin(description());
    scans(0, 5000);
    writer->gap(700, 5000);
    scans(5700, 3);
    writer->finish();
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::None);
    ASSERT_TRUE(log().started());
    const log_format::LogDescription& header = log().description();
    EXPECT_EQ(header.rate, 999.75);
    EXPECT_EQ(header.board, QStringLiteral("PCI-1713 I/O=E800H"));
    EXPECT_EQ(header.start, description().start);
    ASSERT_EQ(log().columnCount(), 2);
    EXPECT_EQ(header.columns[1].title, QStringLiteral("Канал 3 «Печь» [0-5 V] (°C)"));
    EXPECT_EQ(shownColumn(header.columns[1].title).unit, QStringLiteral("°C"));
    ASSERT_EQ(log().size(), 5003);
    EXPECT_EQ(log().gaps(), 1);
    expectScans(0, 0, 5000);
    expectScans(5000, 5700, 3);
    EXPECT_DOUBLE_EQ(log().timeAt(5000), 5700 / 999.75);
}

// Followed while it grows: each look takes the frames the header counts by then, a step at
// most as large as asked.
TEST_F(WavLogReading, FollowsTheFileAsTheLoggerWritesIt) {
    writer->begin(description());
    readAll();
    EXPECT_TRUE(log().started());
    EXPECT_EQ(log().size(), 0);
    scans(0, 100);
    writer->write();
    scans(100, 50); // not yet written
    readAll();
    EXPECT_EQ(log().size(), 100);
    writer->gap(10, 150);
    scans(160, 4000);
    writer->write();
    // A step that ends inside the gap: 50 scans and 5 of the 10 lost.
    EXPECT_TRUE(reader().read(8 * 55));
    EXPECT_EQ(log().size(), 150);
    EXPECT_EQ(log().gaps(), 1);
    EXPECT_TRUE(reader().read(8 * 945));
    EXPECT_FALSE(reader().caughtUp());
    // Up to frame 1100: the rest of the gap and 940 scans after it.
    EXPECT_EQ(log().size(), 1090);
    readAll();
    ASSERT_EQ(log().size(), 4150);
    EXPECT_EQ(log().gaps(), 1) << "one gap, read in two steps";
    expectScans(0, 0, 150);
    expectScans(150, 160, 4000);
    EXPECT_FALSE(reader().read(1 << 20));
}

// A scaled value past a single's range is infinity in the WAV form: held as the largest single of
// its sign, as the CSV form's reader holds it, it leaves the trace its scale and its figures.
TEST_F(WavLogReading, ValuesPastASinglesRangeAreHeldAsTheLargestSingle) {
    writer.reset();
    QFile::remove(QFile::decodeName(path));
    writer = std::make_unique<WavLogWriter>(logger::LogFile::create(path),
                                            std::vector<ColumnSource>{{0}, {1, true, 1e39, 0}});
    writer->begin(description());
    const float volts[][2] = {{0.5f, 1}, {0.25f, -1}, {0.125f, 0.5f}};
    for (std::int64_t i = 0; i < 3; ++i)
        writer->scan(i, volts[i]);
    writer->finish();
    readAll();
    ASSERT_EQ(log().size(), 3);
    constexpr float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(log().column(1).at(0), largest);
    EXPECT_EQ(log().column(1).at(1), -largest);
    const ValueStats stats = log().column(1).stats(0, 3);
    EXPECT_EQ(stats.max, largest);
    EXPECT_EQ(stats.min, -largest);
    EXPECT_TRUE(std::isfinite(stats.mean()));
    EXPECT_EQ(log().column(0).at(2), 0.125f);
}

TEST_F(WavLogReading, FileThatIsNoLogOfOursIsRefused) {
    writer.reset();
    // A WAV file without our chunk.
    QFile::remove(QFile::decodeName(path));
    SF_INFO info{1000, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0, 0};
    SNDFILE* sound = sf_open(path.constData(), SFM_WRITE, &info);
    ASSERT_TRUE(sound);
    std::vector<float> silence(1000);
    sf_writef_float(sound, silence.data(), 1000);
    sf_close(sound);
    makeOld();
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::BadLogHeader);
    EXPECT_FALSE(log().started());
}

// The memory grows with what is read, not with what a file claims: a chunk of ours that claims
// a gigabyte in a file of a few kilobytes is refused without a gigabyte taken.
TEST_F(WavLogReading, ChunkThatClaimsMoreThanTheFileHoldsIsRefusedAtNoCost) {
    writer->begin(description());
    scans(0, 500);
    writer->finish();
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Our chunk after the data, where a reader looks too, and its place before the data a JUNK one.
    const qsizetype chunk = bytes.indexOf(log_format::WavChunkId);
    ASSERT_GT(chunk, 0);
    const QByteArray text = bytes.mid(chunk + 8, log_format::wavChunkText(description()).size());
    bytes.replace(chunk, 4, "JUNK");
    const quint32 claimed = 0x40000000;
    QByteArray size(4, '\0');
    for (int b = 0; b < 4; ++b)
        size[b] = char((claimed >> (8 * b)) & 0xFF);
    bytes += log_format::WavChunkId + size + text;
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    makeOld();
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::BadLogHeader);
    EXPECT_FALSE(log().started());
    EXPECT_LT(kestrova::testing::peakResidentKilobytes(), 256 * 1024);
}

TEST_F(WavLogReading, FileWithoutItsHeaderYetWaits) {
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::None);
    EXPECT_FALSE(log().started());
    writer->begin(description());
    scans(0, 10);
    writer->write();
    readAll();
    EXPECT_EQ(log().size(), 10);
}

// libsndfile writes a header of its own first and the logger's chunk a moment later: a reader
// that looks in between waits for the chunk, and takes the log once it is there.
TEST_F(WavLogReading, FileCaughtBetweenItsTwoHeadersWaitsForOurs) {
    writer.reset();
    QFile::remove(QFile::decodeName(path));
    {
        SF_INFO info{0, 1000, 2, SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 0, 0};
        SNDFILE* sound = sf_open(path.constData(), SFM_WRITE, &info);
        ASSERT_TRUE(sound);
        sf_command(sound, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
        sf_command(sound, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        sf_close(sound);
    }
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::None);
    EXPECT_FALSE(log().started());
    // The logger's whole header and its first scans, written over the same file.
    const QByteArray other = QFile::encodeName(folder.filePath(QStringLiteral("whole.wav")));
    writer = std::make_unique<WavLogWriter>(logger::LogFile::create(other),
                                            std::vector<ColumnSource>{{0}, {1, true, 50, 0}});
    writer->begin(description());
    scans(0, 10);
    writer->finish();
    QFile whole(QFile::decodeName(other));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile in(QFile::decodeName(path));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    ASSERT_EQ(in.write(whole.readAll()), whole.size());
    in.close();
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::None);
    ASSERT_EQ(log().size(), 10);
    expectScans(0, 0, 10);
}

// Data of our chunk that libsndfile cannot decode to the end its header claims ends the reading
// with a problem, for the window and for a picture alike: no look keeps the follower busy.
TEST_F(WavLogReading, FramesThatCannotBeReadEndTheReading) {
    writeOneChannel(SF_FORMAT_WAV | SF_FORMAT_GSM610, 10000);
    int steps = 0;
    do
        reader().read(1 << 20);
    while (!reader().caughtUp() && ++steps < 1000);
    EXPECT_LT(steps, 1000) << "the reading never ended";
    EXPECT_NE(reader().problem(), FileProblem::None);
}

struct EncodingCase {
    const char* name;
    int format;
    FileProblem problem;
};

void PrintTo(const EncodingCase& row, std::ostream* out) {
    *out << row.name;
}

class WavLogEncodings : public WavLogReading, public ::testing::WithParamInterface<EncodingCase> {};

// The logger writes singles: data of our chunk in any other encoding would be read as libsndfile's
// numbers from -1 to 1 under the chunk's units, so such a file is refused in one line.
TEST_P(WavLogEncodings, OnlySinglesAreALog) {
    const EncodingCase& c = GetParam();
    writeOneChannel(c.format, 1000);
    readAll();
    EXPECT_EQ(reader().problem(), c.problem);
    EXPECT_EQ(log().size(), c.problem == FileProblem::None ? 1000 : 0);
}

const EncodingCase encodingCases[] = {
    {"Singles", SF_FORMAT_WAV | SF_FORMAT_FLOAT, FileProblem::None},
    {"Doubles", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, FileProblem::NotSinglesWav},
    {"Pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, FileProblem::NotSinglesWav},
    {"Pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, FileProblem::NotSinglesWav},
    {"MuLaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, FileProblem::NotSinglesWav},
    {"ImaAdpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, FileProblem::NotSinglesWav},
    {"Gsm610", SF_FORMAT_WAV | SF_FORMAT_GSM610, FileProblem::NotSinglesWav},
};

INSTANTIATE_TEST_SUITE_P(Encodings, WavLogEncodings, ::testing::ValuesIn(encodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WavRewriteCase {
    const char* name;
    int columnsBefore;
    int scansBefore;
    int columnsAfter;
    int scansAfter; // negative: the file before, cut to hold this many scans fewer
};

void PrintTo(const WavRewriteCase& row, std::ostream* out) {
    *out << row.name;
}

class WavLogRewrites : public ::testing::TestWithParam<WavRewriteCase> {
protected:
    // A whole log of the logger's writer: channel c of scan i holds first + i + c / 100 volts,
    // so two logs of other starts hold other values.
    QByteArray wavLog(const char* name, int columns, int scans, float first) {
        const QByteArray path = QFile::encodeName(folder.filePath(QString::fromLatin1(name)));
        std::vector<ColumnSource> sources;
        log_format::LogDescription log = description();
        log.start = log.start.addMSecs(qint64(first));
        log.columns.clear();
        for (int c = 0; c < columns; ++c) {
            sources.push_back({c});
            log.columns.push_back({QStringLiteral("Канал %1 [±10 V] (В)").arg(c)});
        }
        WavLogWriter writer(logger::LogFile::create(path), sources);
        writer.begin(log);
        std::vector<float> volts(static_cast<std::size_t>(columns));
        for (int i = 0; i < scans; ++i) {
            for (int c = 0; c < columns; ++c)
                volts[std::size_t(c)] = first + float(i) + float(c) / 100;
            writer.scan(i, volts.data());
        }
        writer.finish();
        QFile file(QFile::decodeName(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    static void readAll(FileFollower& file) {
        for (int step = 0; step < 1000; ++step)
            if (file.read(1 << 20), file.caughtUp())
                return;
        FAIL() << "the reading never ended";
    }
    static void writeOver(const QByteArray& path, const QByteArray& bytes) {
        QFile file(QFile::decodeName(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir folder;
};

// The same file written over or cut as it is followed, as cp and truncate do: only what the
// file holds now is shown, read from its start with its own header, as a fresh reader reads it.
TEST_P(WavLogRewrites, ReadsTheFileAsItIsNowFromItsStart) {
    const WavRewriteCase& c = GetParam();
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("run.wav")));
    const QByteArray before = wavLog("before.wav", c.columnsBefore, c.scansBefore, 0);
    const QByteArray after = c.scansAfter < 0 ? before.chopped(-c.scansAfter * 4 * c.columnsBefore)
                                              : wavLog("after.wav", c.columnsAfter, c.scansAfter, 1000);
    writeOver(path, before);
    FileFollower followed;
    followed.open(path);
    readAll(followed);
    ASSERT_EQ(recordingOf(followed).columnCount(), c.columnsBefore);
    const int generation = followed.generation();
    writeOver(path, after);
    readAll(followed);
    FileFollower fresh;
    fresh.open(QFile::encodeName(folder.filePath(QStringLiteral("fresh.wav"))));
    writeOver(fresh.path(), after);
    readAll(fresh);
    const LogRecording& now = recordingOf(followed);
    const LogRecording& expected = recordingOf(fresh);
    EXPECT_EQ(followed.problem(), FileProblem::None);
    EXPECT_GT(followed.generation(), generation);
    EXPECT_EQ(now.description().start, expected.description().start);
    ASSERT_EQ(now.columnCount(), expected.columnCount());
    ASSERT_EQ(now.size(), expected.size());
    for (int col = 0; col < now.columnCount(); ++col)
        for (qsizetype i = 0; i < now.size(); ++i)
            ASSERT_EQ(now.column(col).at(i), expected.column(col).at(i))
                << "column " << col << ", scan " << i;
}

const WavRewriteCase wavRewriteCases[] = {
    // Stopped while it waited for its start trigger, then a log of one channel copied over it.
    {"FewerChannelsOverALogWithoutScans", 32, 0, 1, 2000},
    {"FewerChannelsOverALogWithScans", 8, 500, 1, 3000},
    {"LongerLogOfAsManyChannels", 2, 300, 2, 3000},
    {"ShorterLogOfAsManyChannels", 2, 3000, 2, 300},
    {"CutShorter", 2, 3000, 2, -1000},
};

INSTANTIATE_TEST_SUITE_P(Rewrites, WavLogRewrites, ::testing::ValuesIn(wavRewriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::plot
