#pragma once

#include "column_source.h"
#include "line_buffer.h"

#include <cstdint>
#include <vector>

namespace kestrova::logger {

// The file's body lines. Numbers are the shortest text that reads back as the same number
// (std::to_chars), never in exponent form, so a spreadsheet and a parser read them alike;
// the point becomes the decimal separator chosen.
class ScanFormat {
public:
    ScanFormat(std::vector<ColumnSource> columns, double scanRate, char decimalSeparator);

    // "TIME;V1;V2...\r\n": the scan numbered `scan` on the file's time line (0 the first one
    // written), its values one float per channel.
    void appendScan(LineBuffer& out, std::int64_t scan, const float* values) const;
    // The gap line: `lost` scans lost, the first of them numbered `firstLost`.
    void appendGap(LineBuffer& out, std::int64_t lost, std::int64_t firstLost) const;

private:
    char* time(char* at, std::int64_t scan) const;
    char* number(char* at, float value) const;
    char* scaled(char* at, double value) const;

    std::vector<ColumnSource> columns_;
    double scanRate_;
    char decimalSeparator_;
    std::size_t lineRoom_;
};

} // namespace kestrova::logger
