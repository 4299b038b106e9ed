#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// The texts of a desktop entry, written as freedesktop.org's desktop entry format asks.

// A value of the string type: backslash, newline, tab and carriage return escaped.
QString desktopStringValue(const QString& text);

// One argument of an Exec value, quoted in whole so that any character may appear in it: inside
// the quotes '"', '`', '$' and '\' take a backslash, a literal '%' is doubled, and the result is
// then escaped as a string value, which doubles each backslash again.
QString desktopExecArgument(const QString& argument);

// The Exec value that starts the program file at the given absolute path, as the process itself.
// GLib looks for the program named in Exec before it turns "%%" back into '%', so a path that
// holds a '%' cannot be named there: the shell at its fixed place replaces itself with the
// program (env would take a path holding '=' for a variable, and comes from PATH).
QString desktopExecValue(const QString& programFile);

// The keys of our own that mark an entry as this program's: the folder it starts, and the
// SHA-256 digests of the icons it installed, so that those are known again by their content.
inline constexpr char OwnFolderKey[] = "X-Kestrova-Folder";
inline constexpr char OwnIconsKey[] = "X-Kestrova-Icons";

// The menu entry that starts the program file at the given absolute path.
QString desktopEntryText(const QString& programFile, const QStringList& iconDigests = {});

// Why a program path cannot be written into a desktop entry, or an empty text: the string type
// holds no ASCII control character but tab, newline and return, which it escapes.
QString desktopEntryRefusal(const QString& programFile);

} // namespace kestrova
