#include "log_column_title.h"

#include "log_vocabulary.h"

#include <QRegularExpression>

namespace kestrova::log_format {

QString columnTitle(const LogColumnTitle& title) {
    const QString name = title.name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(title.name);
    return QStringLiteral("Канал %1%2 [%3] (%4)").arg(title.channel).arg(name, title.range, title.unit);
}

std::optional<LogColumnTitle> parseColumnTitle(const QString& text) {
    // The range's label may hold brackets of its own, a unit parentheses but no square
    // bracket: the range runs to the last "] (", the unit from there to the closing ")".
    static const QRegularExpression form(
        QStringLiteral("^Канал (\\d+)(?: «([^«»]*)»)? \\[(.*)\\] \\(([^\\[\\]]*)\\)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    LogColumnTitle title{match.captured(1).toInt(&ok), match.captured(2), match.captured(3),
                         match.captured(4)};
    if (!ok)
        return std::nullopt;
    return title;
}

bool isTitleText(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    if (text.trimmed().isEmpty() || text.trimmed() != text || characters.size() > MaxTitleTextLength)
        return false;
    for (const uint c : characters) {
        // Format characters (direction marks among them) and line or paragraph separators
        // would reorder or break the legend they are shown in.
        const QChar::Category category = QChar::category(c);
        if (c == u';' || c == u'«' || c == u'»' || c == u'[' || c == u']' ||
            category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

} // namespace kestrova::log_format
