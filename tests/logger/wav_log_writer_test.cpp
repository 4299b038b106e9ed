#include "log_error.h"
#include "log_format/log_description.h"
#include "support/small_file_system.h"
#include "wav_log_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace kestrova::logger {
namespace {

// Channel 0 as volts, channel 1 scaled by 10 and shifted by 1, channel 1 as volts.
const std::vector<ColumnSource> columns{{0}, {1, true, 10, 1}, {1}};

log_format::LogDescription description(double rate) {
    log_format::LogDescription log;
    log.start = QDateTime(QDate(2027, 1, 3), QTime(12, 0), Qt::UTC);
    log.board = QStringLiteral("PCI-1713 I/O=E800H");
    log.rate = rate;
    log.columns = {{QStringLiteral("Канал 0 [±10 V] (В)")},
                   {QStringLiteral("Канал 1 «Печь» [±10 V] (°C)"), 10, 1},
                   {QStringLiteral("Канал 1 «Печь» [±10 V] (В)")}};
    return log;
}

// The file as any reader takes it, with libsndfile: its frames, rate and our chunk.
struct ReadBack {
    SF_INFO info{};
    std::vector<float> frames;
    std::string chunk;
};

ReadBack readBack(const QString& path) {
    ReadBack result;
    SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &result.info);
    if (!sound)
        return result;
    result.frames.resize(std::size_t(result.info.frames * result.info.channels));
    sf_readf_float(sound, result.frames.data(), result.info.frames);
    SF_CHUNK_INFO wanted{};
    std::memcpy(wanted.id, "kstr", 4);
    wanted.id_size = 4;
    if (SF_CHUNK_ITERATOR* found = sf_get_chunk_iterator(sound, &wanted)) {
        SF_CHUNK_INFO chunk{};
        sf_get_chunk_size(found, &chunk);
        result.chunk.resize(chunk.datalen);
        chunk.data = result.chunk.data();
        sf_get_chunk_data(found, &chunk);
    }
    sf_close(sound);
    return result;
}

// Scan i holds volts i / 8 on channel 0 and -i / 4 on channel 1.
void writeScans(WavLogWriter& writer, std::int64_t first, std::int64_t count) {
    for (std::int64_t i = first; i < first + count; ++i) {
        const float volts[] = {float(i) / 8, -float(i) / 4};
        writer.scan(i, volts);
    }
}

void expectScan(const ReadBack& file, std::int64_t frame, std::int64_t scan) {
    const float* values = file.frames.data() + frame * 3;
    ASSERT_EQ(values[0], float(scan) / 8) << frame;
    ASSERT_EQ(values[1], float(10.0 * double(-float(scan) / 4) + 1)) << frame;
    ASSERT_EQ(values[2], -float(scan) / 4) << frame;
}

class WavLogWriterTest : public ::testing::Test {
protected:
    WavLogWriter create(const QString& path) { return {LogFile::create(QFile::encodeName(path)), columns}; }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
};

// One float per column, scaled as the CSV scales; a gap is a NaN frame per lost scan, so
// frame number over rate stays the time; the rate goes into the header in whole hertz.
TEST_F(WavLogWriterTest, ScansGapsRateAndOurChunk) {
    {
        WavLogWriter writer = create(path("a.wav"));
        writer.begin(description(1000.4));
        writeScans(writer, 0, 3);
        writer.gap(2, 3);
        writeScans(writer, 5, 2);
        writer.finish();
    }
    const ReadBack file = readBack(path("a.wav"));
    EXPECT_EQ(file.info.samplerate, 1000);
    EXPECT_EQ(file.info.channels, 3);
    EXPECT_EQ(file.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    ASSERT_EQ(file.info.frames, 7);
    for (const std::int64_t frame : {0, 1, 2, 5, 6})
        expectScan(file, frame, frame);
    for (std::size_t v = 9; v < 15; ++v)
        EXPECT_TRUE(std::isnan(file.frames[v])) << v;
    EXPECT_EQ(QByteArray::fromStdString(file.chunk).left(qsizetype(file.chunk.find_last_not_of('\0') + 1)),
              log_format::wavChunkText(description(1000.4)));
}

// The largest header the logger allows is one that libsndfile holds, and reads back whole; one
// byte more is refused, and leaves no file.
TEST_F(WavLogWriterTest, HeaderUpToItsBoundIsWrittenWholeAndPastItRefused) {
    log_format::LogDescription largest = description(1000);
    largest.columns[0].title +=
        QString(int(log_format::MaxHeaderBytes - log_format::wavChunkText(largest).size()), u'x');
    ASSERT_EQ(log_format::wavChunkText(largest).size(), log_format::MaxHeaderBytes);
    {
        WavLogWriter writer = create(path("largest.wav"));
        writer.begin(largest);
        writeScans(writer, 0, 2);
        writer.finish();
    }
    const ReadBack file = readBack(path("largest.wav"));
    ASSERT_EQ(file.info.frames, 2);
    EXPECT_EQ(QByteArray::fromStdString(file.chunk).left(qsizetype(file.chunk.find_last_not_of('\0') + 1)),
              log_format::wavChunkText(largest));

    largest.columns[0].title += u'x';
    WavLogWriter writer = create(path("past.wav"));
    try {
        writer.begin(largest);
        ADD_FAILURE() << "a header past the bound was taken";
    } catch (const LogError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("заголовок журнала занял бы 32769 байт")))
            << error.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("past.wav")));
}

// What write() handed over is in the file, with a header that counts it, while the writer
// still runs: a kill after it loses nothing of it. A run without scans is a whole file too.
TEST_F(WavLogWriterTest, HeaderCountsEveryWrittenFrameBeforeTheEnd) {
    WavLogWriter writer = create(path("k.wav"));
    writer.begin(description(50));
    EXPECT_EQ(readBack(path("k.wav")).info.frames, 0);
    EXPECT_EQ(readBack(path("k.wav")).info.samplerate, 50);
    writeScans(writer, 0, 1000);
    writer.write();
    writeScans(writer, 1000, 10);
    const ReadBack file = readBack(path("k.wav"));
    ASSERT_EQ(file.info.frames, 1000);
    expectScan(file, 999, 999);
    EXPECT_EQ(writer.size(), QFileInfo(path("k.wav")).size());
}

// A full disk stops with the CSV's words; the file keeps whole frames and a header that counts
// them, and closes as a valid file.
TEST_F(WavLogWriterTest, FullDiskKeepsAValidFileOfWholeFrames) {
    kestrova::testing::SmallFileSystem disk(256LL * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().constData();
    const QString full = disk.path() + QStringLiteral("/full.wav");
    WavLogWriter writer = create(full);
    writer.begin(description(1000));
    std::int64_t scans = 0;
    try {
        for (;; scans += 997) {
            writeScans(writer, scans, 997);
            writer.write();
        }
    } catch (const LogError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("диск заполнен: запись в «")))
            << error.message().toStdString();
    }
    try {
        writer.finish();
    } catch (const LogError&) {
    }
    const ReadBack file = readBack(full);
    ASSERT_GT(file.info.frames, 10000);
    EXPECT_EQ(file.info.frames, scans);
    for (std::int64_t frame = 0; frame < file.info.frames; ++frame)
        expectScan(file, frame, frame);
    // Nothing of the write that failed is left after the frames.
    WavLogWriter empty = create(path("empty.wav"));
    empty.begin(description(1000));
    empty.finish();
    EXPECT_EQ(QFileInfo(full).size(), QFileInfo(path("empty.wav")).size() + file.info.frames * 12);
}

// Scans held back longer than usual (a busy computer at a high rate) can come as one write
// larger than the space left: the file keeps the scans that fit, not only those before it.
TEST_F(WavLogWriterTest, OneWriteLargerThanTheSpaceLeftKeepsWhatFits) {
    kestrova::testing::SmallFileSystem disk(256LL * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().constData();
    const QString full = disk.path() + QStringLiteral("/full.wav");
    WavLogWriter writer = create(full);
    writer.begin(description(100000));
    writeScans(writer, 0, 30000);
    EXPECT_THROW(writer.write(), LogError);
    try {
        writer.finish();
    } catch (const LogError&) {
    }
    const ReadBack file = readBack(full);
    ASSERT_GT(file.info.frames, 15000);
    for (std::int64_t frame = 0; frame < file.info.frames; ++frame)
        expectScan(file, frame, frame);
}

} // namespace
} // namespace kestrova::logger
