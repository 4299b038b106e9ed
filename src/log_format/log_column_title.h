#pragma once

#include <QString>
#include <optional>

namespace kestrova::log_format {

// What the name of a value column says: "Канал C «NAME» [RANGE] (UNIT)", the name only where
// the channel has one. A reader of the first version that takes the unit from the last
// bracketed part reads a named column as well, and a unit without parentheses of its own.
struct LogColumnTitle {
    int channel = 0;
    QString name;
    QString range;
    QString unit;
};

QString columnTitle(const LogColumnTitle& title);
// Nullopt for a name not of that form.
std::optional<LogColumnTitle> parseColumnTitle(const QString& text);

// Whether a text can be a channel's name or a unit: not empty, without blanks around it, at most
// MaxTitleTextLength characters, on one line, and with nothing that would break a field or the
// title's own marks (the range's brackets among them) or change how the text around it is shown.
bool isTitleText(const QString& text);

} // namespace kestrova::log_format
