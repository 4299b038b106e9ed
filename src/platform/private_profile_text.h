#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace kestrova::profile_text {

// The text of a private-profile file in the ANSI code page: "[section]" header lines, each
// followed by "key=value" entries. Sections and keys match without regard to letter case and
// blanks around them; only the first section of a name and the first entry of a key count.
// Lines before the first header, comments (";") and lines without "=" are never entries.
// A UTF-8 byte-order mark at the very start is skipped, and kept.

// The value of the entry without its surrounding blanks and one pair of matching quotes, up to
// its first NUL as the platform's C string ends there; nullopt when there is no such entry.
std::optional<QString> readValue(QByteArrayView text, QStringView section, QStringView key);

// The text with the entry set. An existing entry is rewritten in place; a new one follows the
// last entry of its section, and a missing section is added at the end. Every other byte stays
// as it was, including the file's line ends and a missing line end after the last line.
QByteArray withValue(QByteArrayView text, QStringView section, QStringView key, QStringView value);

} // namespace kestrova::profile_text
