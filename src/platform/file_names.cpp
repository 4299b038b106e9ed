#include "file_names.h"

#include "ansi_codepage.h"

namespace kestrova::file_names {
namespace {

constexpr char16_t KeptByteBase = 0xDC00;

// A lone low surrogate in the kept range; the low half of a surrogate pair is a character.
bool isKeptByte(QStringView name, qsizetype at) {
    const char16_t c = name[at].unicode();
    return c >= KeptByteBase + 0x80 && c <= KeptByteBase + 0xFF &&
           !(at > 0 && name[at - 1].isHighSurrogate());
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Format characters (direction marks, zero widths) and line or paragraph separators: a
// terminal would reorder, hide or break the text around them.
bool reordersText(QChar::Category category) {
    return category == QChar::Other_Format || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// The code point of the well-formed UTF-8 sequence at `at`, and its length; length 0 when the
// bytes there are not one (overlong forms, surrogates and values past U+10FFFF included).
struct Sequence {
    char32_t codePoint = 0;
    qsizetype length = 0;
};

Sequence sequenceAt(QByteArrayView bytes, qsizetype at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    if (at + length > bytes.size())
        return {};
    for (qsizetype i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(byte))
            return {};
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {};
    return {codePoint, length};
}

} // namespace

QString decode(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            name += QChar(byte);
            ++at;
        } else if (const Sequence sequence = sequenceAt(bytes, at); sequence.length > 0) {
            // By hand: Qt's conversions drop U+FEFF, and every character must stay.
            if (QChar::requiresSurrogates(sequence.codePoint)) {
                name += QChar(QChar::highSurrogate(sequence.codePoint));
                name += QChar(QChar::lowSurrogate(sequence.codePoint));
            } else {
                name += QChar(char16_t(sequence.codePoint));
            }
            at += sequence.length;
        } else {
            name += QChar(char16_t(KeptByteBase + byte));
            ++at;
        }
    }
    return name;
}

QByteArray encode(QStringView name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    // Runs of ordinary characters go through Qt's UTF-8 encoder; kept bytes go back as they were.
    for (qsizetype at = 0; at <= name.size(); ++at) {
        if (at < name.size() && !isKeptByte(name, at))
            continue;
        bytes += name.sliced(from, at - from).toUtf8();
        if (at < name.size())
            bytes += static_cast<char>(name[at].unicode() - KeptByteBase);
        from = at + 1;
    }
    return bytes;
}

QString fileUrl(QStringView path) {
    return QStringLiteral("file://") + QString::fromLatin1(encode(path).toPercentEncoding("/"));
}

QString readable(QStringView name) {
    QString text = name.toString();
    for (qsizetype at = 0; at < name.size(); ++at)
        if (isKeptByte(name, at))
            text[at] =
                ansi::decode(QByteArray(1, static_cast<char>(name[at].unicode() - KeptByteBase))).front();
    return text;
}

QString displayPath(QByteArrayView path) {
    return readable(decode(path));
}

QString fileNameOf(QByteArrayView path) {
    return displayPath(path.sliced(path.lastIndexOf('/') + 1));
}

QByteArray folderOf(QByteArrayView path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.first(slash).toByteArray();
}

QString visible(QStringView name) {
    QString text;
    text.reserve(name.size());
    const auto escaped = [&text](unsigned value) {
        text += QStringLiteral("\\x") + QString::number(value, 16).rightJustified(2, u'0').toUpper();
    };
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t c = name[at].unicode();
        if (isKeptByte(name, at))
            escaped(c - KeptByteBase);
        else if (c == u'\\')
            text += QStringLiteral("\\\\");
        else if (c == u'\t')
            text += QStringLiteral("\\t");
        else if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            escaped(c);
        else if (reordersText(name[at].category()))
            text += QStringLiteral("\\u") + QString::number(c, 16).rightJustified(4, u'0').toUpper();
        else
            text += name[at];
    }
    return text;
}

} // namespace kestrova::file_names
