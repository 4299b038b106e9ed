#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kestrova::testing {

// Splits the Exec value of a desktop entry, as written in the file, into the program and its
// arguments, reading it as freedesktop.org's desktop entry format does: first the escapes of the string
// type, then the arguments with their quoting, where "%%" stands for '%'. Gives nothing for a
// value that the format does not allow, and for any other field code, which would need
// files or addresses to expand.
std::optional<QStringList> splitExecValue(const QString& value);

} // namespace kestrova::testing
