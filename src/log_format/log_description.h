#pragma once

#include "log_vocabulary.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova::log_format {

// What the header says of one value column: its name as the file gives it, and how its values
// came from the volts (gain * volts + offset; 1 and 0 for the volts themselves).
struct ColumnDescription {
    QString title;
    double gain = 1;
    double offset = 0;
};

// When within a scan its values were converted: the device converts a scan's channels one
// after another, intervalSeconds apart from the scan's own time on (0: all at that instant),
// and the value of column c is conversion places[c] (0 the first) of its scan.
struct ConversionTimes {
    double intervalSeconds = 0;
    std::vector<int> places; // one per value column
};

// What a log says before its first scan, in either form.
struct LogDescription {
    int version = Version;
    QDateTime start; // the first scan's time; invalid when the line cannot be read
    QString board;
    double rate = 0; // scans per second, as the device runs
    QString pacing;  // what paces the scans; empty where the file does not say
    // When within a scan each column's channel is converted; none where the file does not say.
    std::optional<ConversionTimes> conversions;
    std::vector<ColumnDescription> columns;
};

// The CSV form's five header lines, each ending in CR LF, in UTF-8: format, start time of the
// first scan written (UTC, milliseconds), board, rate and pacing, column names.
QByteArray headerText(const LogDescription& log, char decimalSeparator);
// The WAV form's own chunk: the same five lines with ".", then the columns' scales.
QByteArray wavChunkText(const LogDescription& log);

// Whether the header stays within MaxHeaderBytes in either form.
bool headerFits(const LogDescription& log);

// A rate or a time as the file writes numbers: the shortest exact text, in fixed form.
QByteArray fileNumber(double value, char decimalSeparator);

// Why a header cannot be taken.
enum class HeaderProblem { None, UnknownVersion, Unreadable };

// Takes the header line with this number (1 to 5), without its line end, into `log`. The
// columns' scales stay 1 and 0: the CSV form does not write them.
HeaderProblem readHeaderLine(int number, std::string_view line, LogDescription& log);
// The whole chunk of the WAV form.
HeaderProblem readWavChunk(std::string_view text, LogDescription& log);

} // namespace kestrova::log_format
