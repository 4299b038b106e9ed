#pragma once

#include <QString>
#include <optional>

namespace kestrova::log_format {

// What the name of a value column says: "Канал C «NAME» [RANGE] (UNIT)", the name only where
// the channel has one. A reader of the first version that takes the unit from the last
// bracketed part reads a named column as well.
struct LogColumnTitle {
    int channel = 0;
    QString name;
    QString range;
    QString unit;
};

QString columnTitle(const LogColumnTitle& title);
// Nullopt for a name not of that form.
std::optional<LogColumnTitle> parseColumnTitle(const QString& text);

// Whether a text can be a channel's name: not empty, on one line, and with nothing that would
// break a field or the title's own marks (the range's brackets among them).
bool isChannelName(const QString& name);

} // namespace kestrova::log_format
