#pragma once

// The model of the PCI-1713 (tests/comedi/pci1713_model) as the virtual machine attaches it:
// /dev/comedi1 as Debian 12's kernel ships adv_pci1710 (its channel-list check broken),
// /dev/comedi2 with that check mended, /dev/comedi3 a card without an interrupt. Its channels'
// known signals, so each value read can be checked exactly.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kestrova::testing::card {

constexpr int Shipped = 1;
constexpr int Mended = 2;
constexpr int WithoutInterrupt = 3;

constexpr int Channels = 32;
constexpr int MaxCode = 4095;
constexpr int SquareChannel = 30;   // 10 ms period: code 1000, then 3000
constexpr int SawtoothChannel = 31; // 1 s period, over the whole ±5 V range
constexpr double SquarePeriodSeconds = 0.01;

struct Range {
    double low;
    double high;
    const char* label;
};

// The card's nine ranges in gain-code order, with the labels the library gives them.
constexpr std::array<Range, 9> Ranges{{{-5, 5, "±5 V"},
                                       {-2.5, 2.5, "±2.5 V"},
                                       {-1.25, 1.25, "±1.25 V"},
                                       {-0.625, 0.625, "±0.625 V"},
                                       {-10, 10, "±10 V"},
                                       {0, 10, "0-10 V"},
                                       {0, 5, "0-5 V"},
                                       {0, 2.5, "0-2.5 V"},
                                       {0, 1.25, "0-1.25 V"}}};

// The range kestrova-log takes without -r: the widest bipolar one, not the first.
constexpr int WidestRange = 4;

// The constant code on ±5 V of channels 0 to 29.
constexpr int levelOf(int channel) {
    return 500 + 100 * channel;
}

// What the card reads for a ±5 V code on another range: the voltage's nearest code, clamped.
inline int codeOn(const Range& range, int level) {
    const auto low = static_cast<std::int64_t>(std::llround(range.low * 1e6));
    const auto high = static_cast<std::int64_t>(std::llround(range.high * 1e6));
    const std::int64_t scaled = 10'000'000LL * level - 5'000'000LL * MaxCode - low * MaxCode;
    if (scaled <= 0)
        return 0;
    return static_cast<int>(std::min<std::int64_t>((scaled + (high - low) / 2) / (high - low), MaxCode));
}

// The volts the library gives for a code: a saturated one is the range's end.
inline double voltsOf(const Range& range, int code) {
    if (code <= 0)
        return range.low;
    if (code >= MaxCode)
        return range.high;
    return range.low + (range.high - range.low) * code / MaxCode;
}

inline double constantVolts(int channel, int range = 0) {
    const Range& r = Ranges[static_cast<std::size_t>(range)];
    return voltsOf(r, codeOn(r, levelOf(channel)));
}

} // namespace kestrova::testing::card
