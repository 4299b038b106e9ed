#include "log_header.h"

#include "line_parser.h"

#include <QStringList>
#include <charconv>

namespace kestrova::plot {
namespace {

QString textOf(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The field after "NAME;" of a line that starts with that name.
std::optional<std::string_view> valueAfter(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != ';')
        return std::nullopt;
    return line.substr(name.size() + 1);
}

} // namespace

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
    switch (number) {
    case 1: {
        if (!line.starts_with(LogMark))
            return LogHeaderProblem::Unreadable;
        const std::string_view digits = line.substr(LogMark.size());
        int version = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
        if (error != std::errc() || end != digits.data() + digits.size())
            return LogHeaderProblem::Unreadable;
        header.version = version;
        return version == LogVersion ? LogHeaderProblem::None : LogHeaderProblem::UnknownVersion;
    }
    case 2: {
        const auto value = valueAfter(line, "Начало (UTC)");
        if (!value)
            return LogHeaderProblem::Unreadable;
        // A start time that cannot be read only costs the alignment by start times.
        header.start = QDateTime::fromString(textOf(*value), Qt::ISODateWithMs);
        return LogHeaderProblem::None;
    }
    case 3: {
        const auto value = valueAfter(line, "Плата");
        if (!value)
            return LogHeaderProblem::Unreadable;
        header.board = textOf(*value);
        return LogHeaderProblem::None;
    }
    case 4: {
        // The rate, then what paces it ("часы платы"), which older files do not name.
        auto value = valueAfter(line, "Частота (скан/с)");
        if (value)
            value = value->substr(0, value->find(';'));
        const auto rate = value ? parseNumber(*value) : std::nullopt;
        if (!rate || !(rate->value > 0))
            return LogHeaderProblem::Unreadable;
        header.rate = rate->value;
        return LogHeaderProblem::None;
    }
    case 5: {
        const QStringList names = textOf(line).split(u';');
        if (names.size() < 2 || names.front() != QStringLiteral("Время (с)"))
            return LogHeaderProblem::Unreadable;
        header.columns.clear();
        for (qsizetype i = 1; i < names.size(); ++i)
            header.columns.push_back(logColumnOf(names[i]));
        return LogHeaderProblem::None;
    }
    default:
        return LogHeaderProblem::Unreadable;
    }
}

} // namespace kestrova::plot
