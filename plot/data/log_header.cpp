#include "log_header.h"

#include "log_format/log_description.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kestrova::plot {

LogColumn logColumnOf(const QString& title) {
    LogColumn column{title, {}, title};
    // The unit is the last bracketed part; a range's label holds square brackets only.
    if (title.endsWith(u')')) {
        const qsizetype open = title.lastIndexOf(u'(');
        if (open >= 0)
            column.unit = title.mid(open + 1, title.size() - open - 2).trimmed();
    }
    // The driver labels its ranges in Latin letters, "±10 V"; beside a unit in Cyrillic ones the
    // range is written in those too.
    const bool cyrillicUnit = std::any_of(column.unit.begin(), column.unit.end(),
                                          [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    const qsizetype open = title.indexOf(u'[');
    const qsizetype close = title.indexOf(u']', open + 1);
    if (cyrillicUnit && open >= 0 && close > open) {
        static const QRegularExpression millivolts(QStringLiteral("\\bmV\\b"));
        static const QRegularExpression volts(QStringLiteral("\\bV\\b"));
        QString range = title.mid(open, close - open);
        range.replace(millivolts, QStringLiteral("мВ")).replace(volts, QStringLiteral("В"));
        column.name = title.left(open) + range + title.mid(close);
    }
    return column;
}

LogHeaderProblem readLogHeaderLine(int number, std::string_view line, LogHeader& header) {
    log_format::LogDescription read;
    switch (log_format::readHeaderLine(number, line, read)) {
    case log_format::HeaderProblem::None:
        break;
    case log_format::HeaderProblem::UnknownVersion:
        header.version = read.version;
        return LogHeaderProblem::UnknownVersion;
    case log_format::HeaderProblem::Unreadable:
        return LogHeaderProblem::Unreadable;
    }
    switch (number) {
    case 1:
        header.version = read.version;
        break;
    case 2:
        header.start = read.start;
        break;
    case 3:
        header.board = read.board;
        break;
    case 4:
        // A rate so low that the last scan's time overflows cannot place the scans.
        if (!std::isfinite(double(LargestScanNumber) / read.rate))
            return LogHeaderProblem::Unreadable;
        header.rate = read.rate;
        break;
    default:
        header.columns.clear();
        for (const log_format::LogColumn& column : read.columns)
            header.columns.push_back(logColumnOf(column.title));
        break;
    }
    return LogHeaderProblem::None;
}

bool startsAsLog(std::string_view firstLine) {
    return firstLine.starts_with(log_format::Mark) && firstLine.size() > log_format::Mark.size() &&
           firstLine[log_format::Mark.size()] == log_format::FieldSeparator;
}

} // namespace kestrova::plot
