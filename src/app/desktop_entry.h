#pragma once

#include <QString>

namespace kestrova {

// The texts of a desktop entry, written as freedesktop.org's desktop entry format asks.

// A value of the string type: backslash, newline, tab and carriage return escaped.
QString desktopStringValue(const QString& text);

// One argument of an Exec value, quoted in whole so that any character may appear in it: inside
// the quotes '"', '`', '$' and '\' take a backslash, a literal '%' is doubled, and the result is
// then escaped as a string value, which doubles each backslash again.
QString desktopExecArgument(const QString& argument);

// The Exec value that starts the program file at the given absolute path. A path that holds a '%'
// is started through env: GLib looks for the program named in Exec before it turns "%%" back
// into '%', so it would find no such file and leave the entry out.
QString desktopExecValue(const QString& programFile);

// The menu entry that starts the program file at the given absolute path.
QString desktopEntryText(const QString& programFile);

} // namespace kestrova
