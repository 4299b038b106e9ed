#include "log_column_title.h"

#include <QRegularExpression>

namespace kestrova::log_format {

QString columnTitle(const LogColumnTitle& title) {
    const QString name = title.name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(title.name);
    return QStringLiteral("Канал %1%2 [%3] (%4)").arg(title.channel).arg(name, title.range, title.unit);
}

std::optional<LogColumnTitle> parseColumnTitle(const QString& text) {
    // The range's label may hold brackets of its own: it runs to the last "] (".
    static const QRegularExpression form(
        QStringLiteral("^Канал (\\d+)(?: «([^«»]*)»)? \\[(.*)\\] \\(([^()]*)\\)$"));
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

bool isChannelName(const QString& name) {
    if (name.trimmed().isEmpty() || name.trimmed() != name)
        return false;
    for (const QChar c : name)
        if (c == u';' || c == u'«' || c == u'»' || c == u'[' || c == u']' ||
            c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace kestrova::log_format
