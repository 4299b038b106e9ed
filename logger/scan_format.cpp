#include "scan_format.h"

#include "log_format/log_vocabulary.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace kestrova::logger {
namespace {

// A float in fixed form: at most 39 integer digits, or 45 decimals below 1, with sign and point.
constexpr std::size_t FloatRoom = 56;
// A double in fixed form: at most 309 integer digits; a time line this long (10^300 s) cannot
// happen, but it must not overflow.
constexpr std::size_t DoubleRoom = 330;
constexpr std::size_t TimeRoom = DoubleRoom;

char* withSeparator(char* begin, char* end, char separator) {
    if (separator != '.')
        for (char* c = begin; c != end; ++c)
            if (*c == '.') {
                *c = separator;
                break;
            }
    return end;
}

} // namespace

ScanFormat::ScanFormat(std::vector<ColumnSource> columns, double scanRate, char decimalSeparator)
    : columns_(std::move(columns)), scanRate_(scanRate), decimalSeparator_(decimalSeparator),
      lineRoom_(TimeRoom + 2) {
    for (const ColumnSource& column : columns_)
        lineRoom_ += (column.scaled ? DoubleRoom : FloatRoom) + 1;
}

char* ScanFormat::time(char* at, std::int64_t scan) const {
    const double seconds = static_cast<double>(scan) / scanRate_;
    const auto result = std::to_chars(at, at + TimeRoom, seconds, std::chars_format::fixed);
    return withSeparator(at, result.ptr, decimalSeparator_);
}

char* ScanFormat::number(char* at, float value) const {
    // Negative zero would print "-0"; it is the same reading as 0.
    if (value == 0.0f)
        value = 0.0f;
    const auto result = std::to_chars(at, at + FloatRoom, value, std::chars_format::fixed);
    return withSeparator(at, result.ptr, decimalSeparator_);
}

char* ScanFormat::scaled(char* at, double value) const {
    // Written as a float: as many digits as the volts carry, no more; a value past the float's
    // range as the double it is.
    if (std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max()))
        return number(at, static_cast<float>(value));
    const auto result = std::to_chars(at, at + DoubleRoom, value, std::chars_format::fixed);
    return withSeparator(at, result.ptr, decimalSeparator_);
}

void ScanFormat::appendScan(LineBuffer& out, std::int64_t scan, const float* values) const {
    char* at = time(out.room(lineRoom_), scan);
    for (const ColumnSource& column : columns_) {
        *at++ = ';';
        at = column.scaled ? scaled(at, columnValue(column, values)) : number(at, values[column.valueIndex]);
    }
    *at++ = '\r';
    *at++ = '\n';
    out.commit(at);
}

void ScanFormat::appendGap(LineBuffer& out, std::int64_t lost, std::int64_t firstLost) const {
    using namespace log_format;
    char* at = out.room(GapKey.size() + 24 + GapTimeKey.size() + TimeRoom + 5);
    at = std::copy(GapKey.begin(), GapKey.end(), at);
    *at++ = FieldSeparator;
    at = std::to_chars(at, at + 24, lost).ptr;
    *at++ = FieldSeparator;
    at = std::copy(GapTimeKey.begin(), GapTimeKey.end(), at);
    *at++ = FieldSeparator;
    at = time(at, firstLost);
    at = std::copy(LineEnd.begin(), LineEnd.end(), at);
    out.commit(at);
}

} // namespace kestrova::logger
