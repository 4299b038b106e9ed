#include "range_label.h"

#include "driver_records.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace adsapi_comedi {
namespace {

constexpr char PlusMinus = '\xB1'; // Windows-1251
constexpr std::int64_t Millionths = 1000000;

// Comedi keeps range ends in whole millionths; the double that comedilib hands out is rounded
// back to them, so 0.625 does not come out as 0.62500000000000011.
std::string number(double value) {
    const std::int64_t whole = std::llround(value * static_cast<double>(Millionths));
    const std::int64_t magnitude = std::llabs(whole);
    std::string text = whole < 0 ? "-" : "";
    text += std::to_string(magnitude / Millionths);
    std::int64_t fraction = magnitude % Millionths;
    if (fraction == 0)
        return text;
    int digits = 6;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    const std::string decimals = std::to_string(fraction);
    return text + '.' + std::string(static_cast<std::size_t>(digits) - decimals.size(), '0') + decimals;
}

std::string unitOf(unsigned int unit) {
    // An external range is a fraction of a reference voltage wired to the board.
    if (unit & RF_EXTERNAL)
        return "ext";
    switch (unit & 0xFF) {
    case UNIT_volt:
        return "V";
    case UNIT_mA:
        return "mA";
    default:
        return "";
    }
}

bool same(double a, double b) {
    return std::llround(a * static_cast<double>(Millionths)) ==
           std::llround(b * static_cast<double>(Millionths));
}

} // namespace

std::string rangeLabel(const comedi_range& range) {
    std::string ends;
    if (range.max > 0 && same(range.min, -range.max))
        ends = std::string(1, PlusMinus).append(number(range.max));
    else if (range.min >= 0)
        ends = number(range.min) + '-' + number(range.max);
    else
        ends = number(range.min) + ".." + number(range.max);

    const std::string unit = unitOf(range.unit);
    constexpr std::size_t size = kestrova::adsapi::GainLabelSize;
    std::string label = unit.empty() ? ends : ends + ' ' + unit;
    if (label.size() > size)
        label = ends + unit;
    return label.substr(0, size);
}

} // namespace adsapi_comedi
