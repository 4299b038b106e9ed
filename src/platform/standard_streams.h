#pragma once

#include <QByteArrayView>
#include <QString>

namespace kestrova::standard_streams {

// Opens /dev/null on those of descriptors 0, 1 and 2 that are closed. Called first in main,
// before anything opens a file: a file opened later would otherwise take a free number and
// receive the program's messages as its own lines.
void openClosed();

// Whether `descriptor` (0, 1 or 2) was closed when openClosed() ran: what the program writes
// there reaches nobody, and output the user asked for counts as failed.
bool wasClosed(int descriptor);

// Writes all of `text` to standard output: 0, or the errno of the failure (EBADF when it was
// closed at the start).
int writeOutput(QByteArrayView text);

// Writes output the user asked for (--help, --version, a listing): 0 when all of it arrived,
// else 1 after one line on standard error, "<program>: не удалось вывести: <reason>".
int printOutput(const QString& program, const QString& text);

} // namespace kestrova::standard_streams
