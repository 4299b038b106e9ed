// The private-profile layer on arbitrary file bytes, through the real file functions.
//
// What must hold:
// - reading any key of any section never crashes, and never hands back more than the buffer
//   holds;
// - a write that is refused (a line break in the value) leaves the file byte for byte;
// - a write changes the file only inside the entry's line: an existing entry's line changes
//   within its content and no line end is touched; a new entry or section is inserted, and
//   every old byte stays, in order, around it;
// - afterwards the key reads back as written, and every other entry of the old file reads as
//   it did.
#include "platform/ansi_codepage.h"
#include "platform/private_profile_file.h"
#include "platform/private_profile_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <utility>

using kestrova::PrivateProfileFile;
namespace ansi = kestrova::ansi;
namespace profile_text = kestrova::profile_text;

namespace {

// The program's own names, their case and blank variants, a Cyrillic pair that differs only
// in case, and a name that is easily absent.
const QList<QString> Sections = {QStringLiteral("Program_Settings"),
                                 QStringLiteral("program_settings"),
                                 QStringLiteral(" Program_Settings "),
                                 QStringLiteral("Настройки"),
                                 QStringLiteral("НАСТРОЙКИ"),
                                 QStringLiteral("A"),
                                 QStringLiteral("")};
const QList<QString> Keys = {QStringLiteral("Text_amount"), QStringLiteral("text_amount"),
                             QStringLiteral("Text_comma"),  QStringLiteral("Text_frequency"),
                             QStringLiteral("Form_Left"),   QStringLiteral("Form_Top"),
                             QStringLiteral("ключ"),        QStringLiteral("КЛЮЧ"),
                             QStringLiteral("a"),           QStringLiteral(" a ")};

void require(bool condition, const char* what, const QByteArray& text) {
    if (condition)
        return;
    std::fprintf(stderr, "violated: %s\nfile bytes: %s\n", what, text.toPercentEncoding().constData());
    std::abort();
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool namesMatch(QStringView a, QStringView b) {
    return ansi::decode(ansi::encode(a).trimmed())
               .compare(ansi::decode(ansi::encode(b).trimmed()), Qt::CaseInsensitive) == 0;
}

// Every (section, key) that a line of the text names, the way a reader of the file sees them.
QList<std::pair<QString, QString>> namedEntries(const QByteArray& text) {
    constexpr qsizetype MaxEntries = 16;
    QList<std::pair<QString, QString>> entries;
    std::optional<QString> section;
    for (const QByteArray& rawLine : text.split('\n')) {
        for (const QByteArray& part : rawLine.split('\r')) {
            const QByteArray line = part.trimmed();
            if (line.startsWith('[')) {
                const qsizetype close = line.lastIndexOf(']');
                section = ansi::decode((close > 0 ? line.mid(1, close - 1) : line.mid(1)).trimmed());
            } else if (const qsizetype equals = line.indexOf('='); section && equals >= 0) {
                entries.append({*section, ansi::decode(line.first(equals).trimmed())});
                if (entries.size() == MaxEntries)
                    return entries;
            }
        }
    }
    return entries;
}

// The value as it reads back: a value with surrounding blanks or quotes, or with a NUL, reads
// differently by design, so only plain values are compared.
bool isPlain(const QByteArray& value) {
    if (value.contains('\0') || value.trimmed() != value)
        return false;
    return !(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
             value.back() == value.front());
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// The bytes that differ: the old and the new text agree on `prefix` bytes at the start and
// `suffix` bytes at the end, which do not overlap in either.
struct Difference {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};

Difference differenceOf(const QByteArray& before, const QByteArray& after) {
    Difference d;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (d.prefix < shorter && before[d.prefix] == after[d.prefix])
        ++d.prefix;
    while (d.suffix < shorter - d.prefix &&
           before[before.size() - 1 - d.suffix] == after[after.size() - 1 - d.suffix])
        ++d.suffix;
    return d;
}

// The content of the line of `text` that holds byte `at`, without its line end.
QByteArray lineAround(const QByteArray& text, qsizetype at) {
    qsizetype begin = at;
    while (begin > 0 && !isLineBreak(text[begin - 1]))
        --begin;
    qsizetype end = at;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    return text.sliced(begin, end - begin);
}

void checkWrite(const QByteArray& before, const QByteArray& after, const QString& section, const QString& key,
                const QByteArray& value) {
    const std::optional<QString> old = profile_text::readValue(before, section, key);
    const Difference d = differenceOf(before, after);
    const QByteArray removed = before.sliced(d.prefix, before.size() - d.prefix - d.suffix);
    const QByteArray inserted = after.sliced(d.prefix, after.size() - d.prefix - d.suffix);
    if (old) {
        require(!removed.contains('\r') && !removed.contains('\n') && !inserted.contains('\r') &&
                    !inserted.contains('\n'),
                "an existing entry changes within its line", before);
        if (!removed.isEmpty() || !inserted.isEmpty()) {
            const QByteArray line = lineAround(before, d.prefix).trimmed();
            const qsizetype equals = line.indexOf('=');
            require(equals >= 0 && namesMatch(ansi::decode(line.first(equals)), key),
                    "the changed line is the entry's own", before);
        }
    } else {
        require(removed.isEmpty(), "a new entry keeps every old byte", before);
    }

    const std::optional<QString> reread = profile_text::readValue(after, section, key);
    require(reread.has_value(), "the written key is found again", before);
    if (isPlain(value))
        require(*reread == ansi::decode(value), "the written value reads back", before);

    for (const auto& [otherSection, otherKey] : namedEntries(before)) {
        if (namesMatch(otherSection, section) && namesMatch(otherKey, key))
            continue;
        require(profile_text::readValue(before, otherSection, otherKey) ==
                    profile_text::readValue(after, otherSection, otherKey),
                "every other entry reads as before", before);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    static const QString path = QDir(folder.path()).filePath(QStringLiteral("Settings.ini"));

    FuzzedDataProvider input(data, size);
    const QString section = Sections[input.ConsumeIntegralInRange<qsizetype>(0, Sections.size() - 1)];
    const QString key = Keys[input.ConsumeIntegralInRange<qsizetype>(0, Keys.size() - 1)];
    const int bufferSize = input.ConsumeIntegralInRange(0, 300);
    const QByteArray value = QByteArray::fromStdString(input.ConsumeRandomLengthString(40));
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray before(rest.data(), static_cast<qsizetype>(rest.size()));

    writeFile(path, before);
    PrivateProfileFile profile;
    for (const QString& readKey : Keys) {
        const QString read =
            profile.getString(section, readKey, QStringLiteral("default "), path, bufferSize);
        require(read.size() < std::max(bufferSize, 1), "a read fits its buffer", before);
    }

    const bool written = profile.writeString(section, key, ansi::decode(value), path);
    const QByteArray after = fileBytes(path);
    if (value.contains('\r') || value.contains('\n')) {
        require(!written && after == before, "a refused write leaves the file alone", before);
        return 0;
    }
    require(written, "a write to a writable file succeeds", before);
    checkWrite(before, after, section, key, value);
    return 0;
}
