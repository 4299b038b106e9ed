#pragma once

#include <QByteArray>

namespace kestrova::plot {

// The path of the most recently written file of the result files' pattern (Result*.csv) in the
// folder, empty when it has none. The measurement being written is the newest one, and a later measurement is
// always newer, even when it fills a gap in the numbering or an older file is dated in the future. Equal
// times go to the higher number.
QByteArray newestResultFile(const QByteArray& directory);

// The folder followed without an argument: the one that holds the running program, where
// kestrova writes its result files; the current folder when that cannot be found (no /proc).
QByteArray programFolder();

} // namespace kestrova::plot
