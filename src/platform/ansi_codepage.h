#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kestrova {

// The system's single-byte ANSI code page. For this Cyrillic program it is Windows-1251,
// the code page of the driver's texts, the settings file and the result files.
namespace ansi {

QString decode(QByteArrayView bytes);

// Characters the code page lacks become "?", as the platform's best-fit conversion does.
QByteArray encode(QStringView text);

// A fixed-width text field of a driver record: the bytes before the first NUL, all of them
// when there is none.
QString decodeField(const char* field, qsizetype width);

} // namespace ansi
} // namespace kestrova
