#include "private_profile_text.h"

#include "ansi_codepage.h"

namespace kestrova::profile_text {
namespace {

// One line of the text as offsets: content from `begin` to `end`, its line end up to `next`.
// The last line may have no line end, then `next` equals `end`.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;

    bool hasLineEnd() const { return next > end; }
};

// A UTF-8 byte-order mark, as editors such as Notepad write it, is no part of the first line.
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

qsizetype bodyStart(QByteArrayView text) {
    return text.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
}

// Lines end at CR LF, LF or a lone CR, as the platform reads them.
class LineReader {
public:
    explicit LineReader(QByteArrayView text) : text_(text), position_(bodyStart(text)) {}

    bool next(Line& line) {
        if (position_ >= text_.size())
            return false;
        line.begin = position_;
        qsizetype i = position_;
        while (i < text_.size() && text_[i] != '\r' && text_[i] != '\n')
            ++i;
        line.end = i;
        if (i < text_.size())
            i += (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ? 2 : 1;
        line.next = position_ = i;
        return true;
    }

private:
    QByteArrayView text_;
    qsizetype position_;
};

// The line end that the text uses, taken from its first line; CR LF for a text without one.
QByteArray lineEndOf(QByteArrayView text) {
    LineReader reader(text);
    Line first;
    if (!reader.next(first) || !first.hasLineEnd())
        return QByteArrayLiteral("\r\n");
    return text.sliced(first.end, first.next - first.end).toByteArray();
}

// The name in a section header line: between "[" and the last "]", or the rest of the line
// when it has no "]"; nullopt for any other line.
std::optional<QByteArrayView> sectionNameOf(QByteArrayView content) {
    const QByteArrayView line = content.trimmed();
    if (!line.startsWith('['))
        return std::nullopt;
    const qsizetype close = line.lastIndexOf(']');
    const QByteArrayView name = close > 0 ? line.sliced(1, close - 1) : line.sliced(1);
    return name.trimmed();
}

struct Entry {
    QByteArrayView key;
    QByteArrayView value;
};

std::optional<Entry> entryOf(QByteArrayView content) {
    const QByteArrayView line = content.trimmed();
    if (line.isEmpty() || line.startsWith(';'))
        return std::nullopt;
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return Entry{line.first(equals).trimmed(), line.sliced(equals + 1)};
}

// A name as the caller gave it, in the code page of the file and without surrounding blanks.
class Name {
public:
    explicit Name(QStringView text) : bytes_(ansi::encode(text).trimmed()), text_(ansi::decode(bytes_)) {}

    const QByteArray& bytes() const { return bytes_; }

    bool matches(QByteArrayView name) const {
        // One byte is one character here, so a length test spares decoding long lines.
        return name.size() == bytes_.size() && ansi::decode(name).compare(text_, Qt::CaseInsensitive) == 0;
    }

private:
    QByteArray bytes_;
    QString text_;
};

// Where an entry is, or where a new one would go.
struct Search {
    std::optional<Line> header;
    std::optional<Line> lastEntry;
    std::optional<Line> entry;
    Entry found;
};

Search search(QByteArrayView text, const Name& section, const Name& key) {
    Search result;
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        const QByteArrayView content = text.sliced(line.begin, line.end - line.begin);
        if (const auto name = sectionNameOf(content)) {
            if (result.header)
                break; // the section ends at the next header
            if (section.matches(*name))
                result.header = line;
            continue;
        }
        if (!result.header)
            continue;
        const auto entry = entryOf(content);
        if (!entry)
            continue;
        result.lastEntry = line;
        if (key.matches(entry->key)) {
            result.entry = line;
            result.found = *entry;
            break;
        }
    }
    return result;
}

QByteArrayView withoutQuotes(QByteArrayView value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// `text` with `insertion` put in place of the bytes from `from` to `to`.
QByteArray spliced(QByteArrayView text, qsizetype from, qsizetype to, QByteArrayView insertion) {
    QByteArray result;
    result.reserve(text.size() - (to - from) + insertion.size());
    result.append(text.first(from));
    result.append(insertion);
    result.append(text.sliced(to));
    return result;
}

// A new line after `line`: a last line without a line end gets one, and the new line then
// goes without, so the text still ends the way it did.
QByteArray insertedAfter(QByteArrayView text, const Line& line, const QByteArray& newLine,
                         const QByteArray& lineEnd) {
    if (line.hasLineEnd())
        return spliced(text, line.next, line.next, newLine + lineEnd);
    return spliced(text, line.end, line.end, lineEnd + newLine);
}

} // namespace

std::optional<QString> readValue(QByteArrayView text, QStringView section, QStringView key) {
    const Search found = search(text, Name(section), Name(key));
    if (!found.entry)
        return std::nullopt;
    QByteArrayView value = found.found.value;
    if (const qsizetype nul = value.indexOf('\0'); nul >= 0)
        value = value.first(nul);
    return ansi::decode(withoutQuotes(value.trimmed()));
}

QByteArray withValue(QByteArrayView text, QStringView section, QStringView key, QStringView value) {
    const Name sectionName(section);
    const Name keyName(key);
    const Search found = search(text, sectionName, keyName);
    const QByteArray encodedValue = ansi::encode(value);

    if (found.entry) {
        // The file's own spelling of the key stays.
        const QByteArray line = found.found.key.toByteArray() + '=' + encodedValue;
        return spliced(text, found.entry->begin, found.entry->end, line);
    }

    const QByteArray lineEnd = lineEndOf(text);
    const QByteArray entryLine = keyName.bytes() + '=' + encodedValue;
    if (found.header)
        return insertedAfter(text, found.lastEntry.value_or(*found.header), entryLine, lineEnd);

    const QByteArray header = '[' + sectionName.bytes() + ']';
    if (text.size() == bodyStart(text) || text.endsWith('\n') || text.endsWith('\r'))
        return text.toByteArray() + header + lineEnd + entryLine + lineEnd;
    return text.toByteArray() + lineEnd + header + lineEnd + entryLine;
}

} // namespace kestrova::profile_text
