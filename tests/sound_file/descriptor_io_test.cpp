#include "sound_file/descriptor_io.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace kestrova::sound_file {
namespace {

constexpr sf_count_t Largest = std::numeric_limits<sf_count_t>::max();
constexpr sf_count_t Smallest = std::numeric_limits<sf_count_t>::min();

struct SeekCase {
    const char* name;
    sf_count_t offset;
    int whence;
    sf_count_t expected; // -1: refused, the position left at 100
};

// A header's sizes are the file's own to claim, up to 2^63 in a ds64 chunk: a position they
// would carry past the largest, or before the start, is refused rather than wrapped around.
const SeekCase seekCases[] = {
    {"Forward", 50, SEEK_CUR, 150},
    {"BackToTheStart", -100, SEEK_CUR, 0},
    {"FromTheEnd", -10, SEEK_END, 990},
    {"Absolute", Largest, SEEK_SET, Largest},
    {"PastTheLargestFromHere", Largest, SEEK_CUR, -1},
    {"PastTheLargestFromTheEnd", Largest - 500, SEEK_END, -1},
    {"BeforeTheStart", -101, SEEK_CUR, -1},
    {"FarBeforeTheStart", Smallest, SEEK_CUR, -1},
    {"NegativeAbsolute", -1, SEEK_SET, -1},
};

void PrintTo(const SeekCase& row, std::ostream* out) {
    *out << row.name;
}

class DescriptorIoSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(DescriptorIoSeek, StaysWithinTheFilesPositions) {
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("a.wav")));
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::ftruncate(descriptor, 1000), 0);
    DescriptorIo io(descriptor, DescriptorIo::Access::Read);
    ASSERT_EQ(io.seek(100, SEEK_SET), 100);
    const SeekCase& c = GetParam();
    EXPECT_EQ(io.seek(c.offset, c.whence), c.expected);
    EXPECT_EQ(io.tell(), c.expected < 0 ? 100 : c.expected);
    ::close(descriptor);
}

INSTANTIATE_TEST_SUITE_P(Positions, DescriptorIoSeek, ::testing::ValuesIn(seekCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::sound_file
