#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Texts in a failed assertion as their characters, not as 2-byte objects.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
