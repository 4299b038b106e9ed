#include "log_columns.h"
#include "log_file.h"
#include "wav_log_reader.h"
#include "wav_log_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kestrova::plot {
namespace {

using logger::ValueColumn;
using logger::WavLogWriter;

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
                                                std::vector<ValueColumn>{{0}, {1, true, 50, 0}});
    }
    void TearDown() override {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    void scans(std::int64_t first, std::int64_t count) {
        for (std::int64_t i = first; i < first + count; ++i) {
            const float volts[] = {float(i) / 16, 1 - float(i) / 32};
            writer->scan(i, volts);
        }
    }
    WavLogReader& reader() {
        if (!reader_) {
            descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            reader_ = std::make_unique<WavLogReader>(descriptor, log);
        }
        return *reader_;
    }
    void readAll() {
        do
            reader().readMore(1 << 20);
        while (!reader().caughtUp());
    }
    void expectScans(qsizetype index, std::int64_t first, std::int64_t count) {
        for (std::int64_t i = first; i < first + count; ++i, ++index) {
            ASSERT_EQ(log.scanNumber(index), i);
            ASSERT_EQ(log.column(0).at(index), float(i) / 16);
            ASSERT_EQ(log.column(1).at(index), float(50 * double(1 - float(i) / 32)));
        }
    }

    QTemporaryDir folder;
    QByteArray path;
    std::unique_ptr<WavLogWriter> writer;
    LogRecording log;
    int descriptor = -1;
    std::unique_ptr<WavLogReader> reader_;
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
    ASSERT_TRUE(log.started());
    const log_format::LogDescription& header = log.description();
    EXPECT_EQ(header.rate, 999.75);
    EXPECT_EQ(header.board, QStringLiteral("PCI-1713 I/O=E800H"));
    EXPECT_EQ(header.start, description().start);
    ASSERT_EQ(log.columnCount(), 2);
    EXPECT_EQ(header.columns[1].title, QStringLiteral("Канал 3 «Печь» [0-5 V] (°C)"));
    EXPECT_EQ(shownColumn(header.columns[1].title).unit, QStringLiteral("°C"));
    ASSERT_EQ(log.size(), 5003);
    EXPECT_EQ(log.gaps(), 1);
    expectScans(0, 0, 5000);
    expectScans(5000, 5700, 3);
    EXPECT_DOUBLE_EQ(log.timeAt(5000), 5700 / 999.75);
}

// Followed while it grows: each look takes the frames the header counts by then, a step at
// most as large as asked.
TEST_F(WavLogReading, FollowsTheFileAsTheLoggerWritesIt) {
    writer->begin(description());
    readAll();
    EXPECT_TRUE(log.started());
    EXPECT_EQ(log.size(), 0);
    scans(0, 100);
    writer->write();
    scans(100, 50); // not yet written
    readAll();
    EXPECT_EQ(log.size(), 100);
    writer->gap(10, 150);
    scans(160, 4000);
    writer->write();
    // A step that ends inside the gap: 50 scans and 5 of the 10 lost.
    EXPECT_TRUE(reader().readMore(8 * 55));
    EXPECT_EQ(log.size(), 150);
    EXPECT_EQ(log.gaps(), 1);
    EXPECT_TRUE(reader().readMore(8 * 945));
    EXPECT_FALSE(reader().caughtUp());
    // Up to frame 1100: the rest of the gap and 940 scans after it.
    EXPECT_EQ(log.size(), 1090);
    readAll();
    ASSERT_EQ(log.size(), 4150);
    EXPECT_EQ(log.gaps(), 1) << "one gap, read in two steps";
    expectScans(0, 0, 150);
    expectScans(150, 160, 4000);
    EXPECT_FALSE(reader().readMore(1 << 20));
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
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::BadLogHeader);
    EXPECT_FALSE(log.started());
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
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::BadLogHeader);
    EXPECT_FALSE(log.started());
    struct rusage usage {};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kilobytes at the peak";
}

TEST_F(WavLogReading, FileWithoutItsHeaderYetWaits) {
    readAll();
    EXPECT_EQ(reader().problem(), FileProblem::None);
    EXPECT_FALSE(log.started());
    writer->begin(description());
    scans(0, 10);
    writer->write();
    readAll();
    EXPECT_EQ(log.size(), 10);
}

} // namespace
} // namespace kestrova::plot
