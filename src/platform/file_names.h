#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kestrova::file_names {

// File names here are bytes, in whatever encoding the folder got them: a Windows archive
// unpacked as it was gives Windows-1251 bytes. Qt's own conversion turns bytes that are not
// UTF-8 into U+FFFD and so loses the name. Here valid UTF-8 reads as its characters and every
// other byte b is kept as the lone surrogate U+DC00 + b, so encode(decode(bytes)) == bytes.
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView name);

// The file: address of an absolute path, its bytes percent-encoded, as a browser takes it.
QString fileUrl(QStringView path);

// A name for the user's eyes: the kept bytes as the ANSI code page's characters, where such
// names come from.
QString readable(QStringView name);
// A path kept as bytes, and its last part, as readable() shows them: for the user's eyes only.
QString displayPath(QByteArrayView path);
QString fileNameOf(QByteArrayView path);
// The folder a path lies in: "." for a bare name, "/" for a name in the root.
QByteArray folderOf(QByteArrayView path);

// A name as a message shows it when the name came from the user, as typed: every character as
// it is, and whatever a terminal would act on or could not show written out, so the name can
// be told from any other one and nothing reaches the terminal as a control. A byte kept from
// outside UTF-8 and a control character are \xHH (\t, \n and \r by their letters), a format
// character (a direction mark) or a line or paragraph separator of the first 65536 \uHHHH, a
// backslash is \\.
QString visible(QStringView name);

} // namespace kestrova::file_names
