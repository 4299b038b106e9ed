#include "log_header.h"

#include "line_parser.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace kestrova::plot {
namespace {

QString textOf(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The field after "NAME;" of a line that starts with that name.
std::optional<std::string_view> valueAfter(std::string_view line, std::string_view name) {
    // The size check comes first to keep line[name.size()] in range. What follows the semicolon
    // may be empty.
    if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != ';')
        return std::nullopt;
    return line.substr(name.size() + 1);
}

} // namespace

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
        // A rate so low that the last scan's time overflows cannot place the scans.
        if (!rate || !(rate->value > 0) || !std::isfinite(double(LargestScanNumber) / rate->value))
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
