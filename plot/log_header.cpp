#include "log_header.h"

#include "log_format/log_description.h"

namespace kestrova::plot {

LogColumn logColumnOf(const QString& title) {
    LogColumn column{title, {}};
    // The unit is the last bracketed part; a range's label holds square brackets only.
    if (title.endsWith(u')')) {
        const qsizetype open = title.lastIndexOf(u'(');
        if (open >= 0)
            column.unit = title.mid(open + 1, title.size() - open - 2).trimmed();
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
