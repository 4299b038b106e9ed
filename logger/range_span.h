#pragma once

#include <QString>
#include <optional>

namespace kestrova::logger {

// The ends of a range as its label tells them, in the unit the driver gives its values in:
// "±10 V", "+/-500mV", "0-5 V", "-5..5 V", "4-20 mA".
struct RangeSpan {
    double low = 0;
    double high = 0;
    bool volts = true; // false for a range of another unit (milliamperes)

    bool bipolar() const { return low < 0 && high > 0; }
};

// None for a label that gives no two ends in a known unit (V, mV, mA, or none: volts).
std::optional<RangeSpan> rangeSpan(const QString& label);

} // namespace kestrova::logger
