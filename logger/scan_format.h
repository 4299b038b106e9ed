#pragma once

#include "line_buffer.h"

#include <cstdint>
#include <vector>

namespace kestrova::logger {

// One value column of the file: a channel's volts, scaled or as they are.
struct ValueColumn {
    int valueIndex; // the channel's place in the scan
    bool scaled = false;
    double gain = 1;
    double offset = 0;
};

// The file's body lines. Numbers are the shortest text that reads back as the same number
// (std::to_chars), never in exponent form, so a spreadsheet and a parser read them alike;
// the point becomes the decimal separator chosen.
class ScanFormat {
public:
    ScanFormat(std::vector<ValueColumn> columns, double scanRate, char decimalSeparator);

    // "TIME;V1;V2...\r\n": the scan numbered `scan` on the file's time line (0 the first one
    // written), its values one float per channel.
    void appendScan(LineBuffer& out, std::int64_t scan, const float* values) const;
    // The gap line: `lost` scans lost, the first of them numbered `firstLost`.
    void appendGap(LineBuffer& out, std::int64_t lost, std::int64_t firstLost) const;

    // The value of a column as written, for the conditions that test scaled units.
    static double valueOf(const ValueColumn& column, const float* values);

private:
    char* time(char* at, std::int64_t scan) const;
    char* number(char* at, float value) const;
    char* scaled(char* at, double value) const;

    std::vector<ValueColumn> columns_;
    double scanRate_;
    char decimalSeparator_;
    std::size_t lineRoom_;
};

} // namespace kestrova::logger
