/*
 * Feeds raw sample bytes to the unpacker the way a device read would and checks the converted
 * values that come out. Each round copies bytes into the space that room() gives, then tells
 * take() how many arrived; take() writes the finished scans and returns their count. Bytes of an
 * unfinished scan stay inside for the next round and reduce the room left, until clear() drops
 * them. The cases cover reads split at odd places, 16-bit and 32-bit samples, and a list that
 * picks channels out of a longer run.
 */
#include "scan_unpacker.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace adsapi_comedi {
namespace {

constexpr lsampl_t MaxData = 65535;
const comedi_range PlusMinusTen{-10, 10, UNIT_volt};
const comedi_range ZeroToFive{0, 5, UNIT_volt};

template <typename Sample> std::vector<unsigned char> bytesOf(const std::vector<Sample>& samples) {
    std::vector<unsigned char> bytes(samples.size() * sizeof(Sample));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Saturated codes read as the ends of each entry's own range, so every value shows which
// entry's converter it went through.
struct Chunking {
    const char* fault;
    // Both lists run in step, and the reads of a case add up to the 12 bytes of three scans with
    // two 16-bit samples each. For reads of 3, 6 and 3 bytes: 3 bytes complete nothing, 9 held
    // bytes complete two scans and leave 1, and the last 3 complete the third.
    std::vector<std::size_t> reads;  // bytes per read()
    std::vector<std::int32_t> scans; // scans each read completes
};

TEST(ScanUnpacker, JoinsScansSplitAnywhereAndConvertsEachEntryWithItsOwnRange) {
    const std::vector<sampl_t> samples = {
        0, static_cast<sampl_t>(MaxData), static_cast<sampl_t>(MaxData), 0, 0, 0};
    const std::vector<float> expected = {-10, 5, 10, 0, -10, 0};
    const Chunking cases[] = {
        {"whole scans", {4, 4, 4}, {1, 1, 1}},
        {"a read ending inside a sample", {3, 6, 3}, {0, 2, 1}},
        {"a read ending inside a scan", {6, 6}, {1, 2}},
        {"all at once", {12}, {3}},
    };
    for (const Chunking& row : cases) {
        ScanUnpacker unpacker({SampleConverter(PlusMinusTen, MaxData, std::nullopt),
                               SampleConverter(ZeroToFive, MaxData, std::nullopt)},
                              sizeof(sampl_t));
        const std::vector<unsigned char> bytes = bytesOf(samples);
        std::vector<float> values;
        std::size_t offset = 0;
        for (std::size_t i = 0; i < row.reads.size(); ++i) {
            ASSERT_GE(unpacker.roomBytes(3), row.reads[i]) << row.fault;
            std::memcpy(unpacker.room(3), bytes.data() + offset, row.reads[i]);
            offset += row.reads[i];
            // The buffer has space for all three scans, and -99 is a value neither range can give,
            // so an entry left unwritten would show in the comparison.
            std::vector<float> out(6, -99);
            const std::int32_t scans = unpacker.take(row.reads[i], out.data());
            EXPECT_EQ(scans, row.scans[i]) << row.fault << ", read " << i;
            values.insert(values.end(), out.begin(), out.begin() + 2 * scans);
        }
        EXPECT_EQ(values, expected) << row.fault;
    }
}

TEST(ScanUnpacker, RoomHoldsNoMoreThanTheScansAskedForAndClearDropsAPartScan) {
    ScanUnpacker unpacker({SampleConverter(PlusMinusTen, MaxData, std::nullopt)}, sizeof(lsampl_t));
    EXPECT_EQ(unpacker.roomBytes(2), 8u);
    const std::vector<unsigned char> bytes = bytesOf(std::vector<lsampl_t>{MaxData, 0});
    // Six bytes are one and a half 32-bit samples: take() gives one scan and keeps 2 bytes, which
    // leaves 6 of the 8 bytes of room.
    std::memcpy(unpacker.room(2), bytes.data(), 6);
    float values[2] = {-99, -99};
    ASSERT_EQ(unpacker.take(6, values), 1);
    EXPECT_EQ(values[0], 10.0f) << "a 32-bit sample";
    EXPECT_EQ(unpacker.roomBytes(2), 6u) << "the held half sample counts against the room";
    unpacker.clear();
    EXPECT_EQ(unpacker.roomBytes(2), 8u);
    std::memcpy(unpacker.room(2), bytes.data() + 4, 4);
    ASSERT_EQ(unpacker.take(4, values), 1);
    EXPECT_EQ(values[0], -10.0f) << "a restarted command begins with a whole scan";
}

TEST(ScanUnpacker, DeliversOnlyTheChannelsAskedInTheOrderAsked) {
    // The card converts a run of five (channels 0 to 4) for "-c 4,0": channel 4 first, then 0.
    const std::vector<sampl_t> run = {
        0, 100, 200, 300, static_cast<sampl_t>(MaxData), static_cast<sampl_t>(MaxData), 1, 2, 3, 0};
    // The converters stand in the order of the entries asked, not of the channels, and {4, 0}
    // gives each entry's place in the run of five. The first scan therefore takes place 4 (65535
    // on 0 to 5 V, so 5) and then place 0 (0 on ±10 V, so -10). The codes between are not range
    // ends, so a wrong place would show.
    ScanUnpacker unpacker({SampleConverter(ZeroToFive, MaxData, std::nullopt),
                           SampleConverter(PlusMinusTen, MaxData, std::nullopt)},
                          sizeof(sampl_t), 5, {4, 0});
    EXPECT_EQ(unpacker.roomBytes(2), 20u) << "room for the conversions made, not the entries";
    const std::vector<unsigned char> bytes = bytesOf(run);
    std::memcpy(unpacker.room(2), bytes.data(), bytes.size());
    std::vector<float> values(4, -99);
    ASSERT_EQ(unpacker.take(bytes.size(), values.data()), 2);
    EXPECT_EQ(values, (std::vector<float>{5, -10, 0, 10}));
}

} // namespace
} // namespace adsapi_comedi
