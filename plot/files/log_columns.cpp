#include "log_columns.h"

#include "log_format/log_column_title.h"

#include <QRegularExpression>
#include <utility>

namespace kestrova::plot {

ShownColumn shownColumn(const QString& title) {
    const auto read = log_format::parseColumnTitle(title);
    if (!read)
        return {title, {}};
    // The driver labels its ranges in Latin letters, "±10 V"; the plot writes them in Russian
    // ones, as its own texts and the unit "В" are, whatever the column's unit: the range is the
    // input's, in volts or milliamperes, even when the values are scaled to degrees.
    static const std::pair<QRegularExpression, QString> units[] = {
        {QRegularExpression(QStringLiteral("(?<!\\p{L})mV(?!\\p{L})")), QStringLiteral("мВ")},
        {QRegularExpression(QStringLiteral("(?<!\\p{L})mA(?!\\p{L})")), QStringLiteral("мА")},
        {QRegularExpression(QStringLiteral("(?<!\\p{L})V(?!\\p{L})")), QStringLiteral("В")},
    };
    QString range = read->range;
    for (const auto& [latin, russian] : units)
        range.replace(latin, russian);
    // The title ends in "[RANGE] (UNIT)": only the range changes.
    const qsizetype rangeStart = title.size() - read->unit.size() - read->range.size() - 4;
    return {title.left(rangeStart) + range + title.mid(rangeStart + read->range.size()), read->unit};
}

} // namespace kestrova::plot
