#pragma once

namespace kestrova::logger {

// Where one column of the file takes its values from: a channel's place in the scan, and its
// scale from the volts (or none: the volts as they are). Both forms write their columns so, and
// the conditions test a column's values in the same units.
struct ColumnSource {
    int valueIndex; // the channel's place in the scan
    bool scaled = false;
    double gain = 1;
    double offset = 0;
};

// The column's value in one scan (its values one float per channel), scaled in double.
inline double columnValue(const ColumnSource& column, const float* values) {
    const float volts = values[column.valueIndex];
    return column.scaled ? column.gain * static_cast<double>(volts) + column.offset : volts;
}

} // namespace kestrova::logger
