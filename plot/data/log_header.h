#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova::plot {

// One value column of a log file, from its name "Канал C [RANGE] (UNIT)".
struct LogColumn {
    QString title; // the name as the file gives it
    QString unit;  // empty when the name has none
    QString name;  // the name to show: the range written in the unit's letters, "[±10 В] (В)"
};

// What the five header lines of a kestrova-log file say.
struct LogHeader {
    int version = 0;
    QDateTime start; // the first scan's time, invalid when the line cannot be read
    QString board;
    double rate = 0; // scans per second
    std::vector<LogColumn> columns;
};

// The largest scan number: beyond it a double's time no longer tells one scan from the next.
constexpr qint64 LargestScanNumber = qint64(1) << 53;

// Why a log cannot be taken: its header, or gaps of more scans than a time can number.
enum class LogHeaderProblem { None, UnknownVersion, Unreadable, TooManyScans };

// Whether a file's first line is a log's, whatever follows the mark: a log of another version
// is refused as such.
bool startsAsLog(std::string_view firstLine);

// Takes the header line with this number (1 to 5) into the header.
LogHeaderProblem readLogHeaderLine(int number, std::string_view line, LogHeader& header);

LogColumn logColumnOf(const QString& title);

} // namespace kestrova::plot
