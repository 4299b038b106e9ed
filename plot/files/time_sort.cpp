#include "time_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace kestrova::plot {
namespace {

constexpr int DigitBits = 11;
constexpr int Digits = (64 + DigitBits - 1) / DigitBits;
constexpr std::size_t Buckets = std::size_t(1) << DigitBits;
// Below this a comparison sort is quicker than the passes over the buckets.
constexpr std::size_t FewReadings = 4096;

// A key whose unsigned order is the order of the times; both zeros are one time.
std::uint64_t keyOf(double seconds) {
    const auto bits = std::bit_cast<std::uint64_t>(seconds == 0 ? 0.0 : seconds);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t(1) << 63);
}

} // namespace

void sortByTime(std::vector<Reading>& readings) {
    if (readings.size() < FewReadings) {
        std::stable_sort(readings.begin(), readings.end(),
                         [](const Reading& a, const Reading& b) { return a.seconds < b.seconds; });
        return;
    }
    std::vector<std::array<std::size_t, Buckets>> counts(Digits);
    for (const Reading& r : readings) {
        const std::uint64_t key = keyOf(r.seconds);
        for (int d = 0; d < Digits; ++d)
            ++counts[static_cast<std::size_t>(d)][(key >> (d * DigitBits)) & (Buckets - 1)];
    }
    std::vector<Reading> other(readings.size());
    for (int d = 0; d < Digits; ++d) {
        auto& count = counts[static_cast<std::size_t>(d)];
        // A digit that all readings share, as the high ones of times in one range do, moves nothing.
        if (std::find(count.begin(), count.end(), readings.size()) != count.end())
            continue;
        std::size_t start = 0;
        for (std::size_t& c : count)
            start += std::exchange(c, start);
        for (const Reading& r : readings)
            other[count[(keyOf(r.seconds) >> (d * DigitBits)) & (Buckets - 1)]++] = r;
        readings.swap(other);
    }
}

} // namespace kestrova::plot
