#include "log_columns.h"

#include "log_format/log_column_title.h"

#include <QRegularExpression>
#include <algorithm>

namespace kestrova::plot {

ShownColumn shownColumn(const QString& title) {
    const auto read = log_format::parseColumnTitle(title);
    if (!read)
        return {title, {}};
    // The driver labels its ranges in Latin letters, "±10 V"; beside a unit in Cyrillic ones the
    // range is written in those too.
    const bool cyrillicUnit = std::any_of(read->unit.begin(), read->unit.end(),
                                          [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    if (!cyrillicUnit)
        return {title, read->unit};
    static const QRegularExpression millivolts(QStringLiteral("\\bmV\\b"));
    static const QRegularExpression volts(QStringLiteral("\\bV\\b"));
    QString range = read->range;
    range.replace(millivolts, QStringLiteral("мВ")).replace(volts, QStringLiteral("В"));
    // The title ends in "[RANGE] (UNIT)": only the range changes.
    const qsizetype rangeStart = title.size() - read->unit.size() - read->range.size() - 4;
    return {title.left(rangeStart) + range + title.mid(rangeStart + read->range.size()), read->unit};
}

} // namespace kestrova::plot
