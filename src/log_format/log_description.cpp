/*
 * Turns a LogDescription into the header text of a log and back, for the CSV form and for the WAV
 * form's chunk. headerText writes the five common lines, and wavChunkText appends one scale line
 * per column to them. For reading, readHeaderLine hands a numbered line to the reader for that
 * line; readWavChunk splits a chunk into lines, sends the first five the same way and takes the
 * rest as scales. The readers fill the caller's LogDescription step by step, so after a problem it
 * may hold part of a header.
 */
#include "log_description.h"

#include "decimal_number.h"

#include <QStringList>
#include <charconv>
#include <optional>
#include <string>

namespace kestrova::log_format {
namespace {

// LineEnd.data() is read as a C string, which works because LineEnd views a whole literal; a view
// of part of a text would run past its end.
QByteArray line(std::string_view key, const QByteArray& value) {
    return QByteArray(key.data(), qsizetype(key.size())) + FieldSeparator + value + LineEnd.data();
}

QString textOf(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The field after "KEY;" of a line that starts with that key.
std::optional<std::string_view> valueAfter(std::string_view text, std::string_view key) {
    // The size test comes first so that text[key.size()] stays in range. A bare "Плата" gives
    // nullopt, while "Плата;" gives an empty field.
    if (text.size() <= key.size() || !text.starts_with(key) || text[key.size()] != FieldSeparator)
        return std::nullopt;
    return text.substr(key.size() + 1);
}

// "kestrova-log;VERSION".
HeaderProblem readMarkLine(std::string_view text, LogDescription& log) {
    const auto digits = valueAfter(text, Mark);
    int version = 0;
    if (!digits)
        return HeaderProblem::Unreadable;
    // The number must use up the whole field: "1x" stops early and an empty field is an error, so
    // both are Unreadable.
    const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), version);
    if (error != std::errc() || end != digits->data() + digits->size())
        return HeaderProblem::Unreadable;
    // Stored before the comparison, so that after UnknownVersion the caller can still tell which
    // version the file names.
    log.version = version;
    return version == Version ? HeaderProblem::None : HeaderProblem::UnknownVersion;
}

// "Начало (UTC);TIME".
HeaderProblem readStartLine(std::string_view text, LogDescription& log) {
    const auto value = valueAfter(text, StartKey);
    if (!value)
        return HeaderProblem::Unreadable;
    // A start time that cannot be read only costs the alignment by start times.
    log.start = QDateTime::fromString(textOf(*value), Qt::ISODateWithMs);
    return HeaderProblem::None;
}

// "Плата;NAME".
HeaderProblem readBoardLine(std::string_view text, LogDescription& log) {
    const auto value = valueAfter(text, BoardKey);
    if (!value)
        return HeaderProblem::Unreadable;
    log.board = textOf(*value);
    return HeaderProblem::None;
}

// "Время (с);TITLE1;...".
HeaderProblem readTitlesLine(std::string_view text, LogDescription& log) {
    const QStringList names = textOf(text).split(QChar::fromLatin1(FieldSeparator));
    // At least one value column is required. "Время (с);" passes, with one column whose title is
    // empty.
    if (names.size() < 2 || names.front() != textOf(TimeColumn))
        return HeaderProblem::Unreadable;
    // A description that was filled before would otherwise keep its old columns ahead of the new
    // ones.
    log.columns.clear();
    for (qsizetype i = 1; i < names.size(); ++i)
        log.columns.push_back({names[i]});
    // A conversion for every value column, or the times cannot be placed.
    if (log.conversions && log.conversions->places.size() != log.columns.size())
        return HeaderProblem::Unreadable;
    return HeaderProblem::None;
}

// Line 4 after the rate: "[PACING[;INTERVAL KEY;I;PLACES KEY;K1;...]]".
bool readPacing(std::string_view text, LogDescription& log) {
    const QStringList fields = textOf(text).split(QChar::fromLatin1(FieldSeparator));
    log.pacing = fields.front();
    // Dropped at once, so a line that ends after the pacing or fails below leaves no conversions
    // from an earlier read.
    log.conversions.reset();
    if (fields.size() == 1)
        return true;
    const auto interval = decimalNumber(fields.size() > 2 ? fields[2].toStdString() : std::string());
    if (fields.size() < 4 || fields[1] != textOf(ConversionIntervalKey) || !interval || *interval < 0 ||
        fields[3] != textOf(ConversionPlacesKey))
        return false;
    ConversionTimes conversions{*interval, {}};
    // The fields from index 4 on are the places: "...;0;1" gives {0, 1}. A line without any passes
    // here, but readTitlesLine then refuses the header, because it has at least one column to
    // match.
    for (qsizetype i = 4; i < fields.size(); ++i) {
        bool ok = false;
        const int place = fields[i].toInt(&ok);
        if (!ok || place < 0)
            return false;
        conversions.places.push_back(place);
    }
    log.conversions = std::move(conversions);
    return true;
}

// "Частота (скан/с);F[;PACING...]".
bool readRateLine(std::string_view text, LogDescription& log) {
    const auto value = valueAfter(text, RateKey);
    // Without a further separator end is npos, and substr(0, end) below takes the whole field as
    // the rate.
    const std::size_t end = value ? value->find(FieldSeparator) : std::string_view::npos;
    const auto rate = value ? decimalNumber(value->substr(0, end)) : std::nullopt;
    // Written as a negated comparison so that a NaN is refused along with zero and negative rates.
    if (!rate || !(*rate > 0))
        return false;
    log.rate = *rate;
    if (end != std::string_view::npos)
        return readPacing(value->substr(end + 1), log);
    log.pacing.clear();
    log.conversions.reset();
    return true;
}

// Starts with a separator because it is appended to the rate's field. The keys and values must
// stay in the order in which readPacing checks them.
QByteArray conversionFields(const ConversionTimes& conversions, char decimalSeparator) {
    QByteArray fields =
        FieldSeparator + QByteArray(ConversionIntervalKey.data(), qsizetype(ConversionIntervalKey.size())) +
        FieldSeparator + fileNumber(conversions.intervalSeconds, decimalSeparator) + FieldSeparator +
        QByteArray(ConversionPlacesKey.data(), qsizetype(ConversionPlacesKey.size()));
    for (const int place : conversions.places)
        fields += FieldSeparator + QByteArray::number(place);
    return fields;
}

// "Масштаб;COLUMN;GAIN;OFFSET".
bool readScaleLine(std::string_view text, LogDescription& log) {
    const auto value = valueAfter(text, ScaleKey);
    if (!value)
        return false;
    const QStringList fields = textOf(*value).split(QChar::fromLatin1(FieldSeparator));
    if (fields.size() != 3)
        return false;
    bool ok = false;
    const int column = fields[0].toInt(&ok);
    const auto gain = decimalNumber(fields[1].toStdString());
    const auto offset = decimalNumber(fields[2].toStdString());
    // Columns count from 1 in the file: "Масштаб;2;10;-5" sets gain 10 and offset -5 of
    // columns[1]. All fields are checked before the first assignment, so a refused line changes
    // nothing.
    if (!ok || column < 1 || std::size_t(column) > log.columns.size() || !gain || !offset)
        return false;
    log.columns[std::size_t(column - 1)].gain = *gain;
    log.columns[std::size_t(column - 1)].offset = *offset;
    return true;
}

} // namespace

QByteArray fileNumber(double value, char decimalSeparator) {
    // The fixed form of a finite double takes up to about 330 characters, as a tiny value is
    // mostly zeros after the point, so 400 leave room and the error code is not looked at.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    QByteArray number(text, result.ptr - text);
    // The fixed form has at most one point and no digit grouping, so this changes just the decimal
    // point: 0.5 becomes "0,5" for a comma.
    return number.replace('.', decimalSeparator);
}

// Board and titles go in as they stand. A ";" in a title would be read back as two columns, and a
// line end in either would shift the lines after it, so callers must keep these out.
QByteArray headerText(const LogDescription& log, char decimalSeparator) {
    QByteArray header = QByteArray(Mark.data(), qsizetype(Mark.size())) + FieldSeparator +
                        QByteArray::number(log.version) + LineEnd.data();
    header += line(StartKey, log.start.toUTC().toString(Qt::ISODateWithMs).toUtf8());
    header += line(BoardKey, log.board.toUtf8());
    QByteArray rate = fileNumber(log.rate, decimalSeparator);
    if (!log.pacing.isEmpty())
        rate += FieldSeparator + log.pacing.toUtf8();
    // readPacing takes the first field after the rate as the pacing, so conversions can be read
    // back only if a pacing was written before them.
    if (log.conversions)
        rate += conversionFields(*log.conversions, decimalSeparator);
    header += line(RateKey, rate);
    header += QByteArray(TimeColumn.data(), qsizetype(TimeColumn.size()));
    for (const ColumnDescription& column : log.columns)
        header += FieldSeparator + column.title.toUtf8();
    return header + LineEnd.data();
}

bool headerFits(const LogDescription& log) {
    // The chunk holds the CSV form's lines, as long with either point, and the scales besides.
    return wavChunkText(log).size() <= MaxHeaderBytes;
}

QByteArray wavChunkText(const LogDescription& log) {
    QByteArray text = headerText(log, '.');
    int number = 0;
    for (const ColumnDescription& column : log.columns)
        text += line(ScaleKey, QByteArray::number(++number) + FieldSeparator + fileNumber(column.gain, '.') +
                                   FieldSeparator + fileNumber(column.offset, '.'));
    return text;
}

HeaderProblem readHeaderLine(int number, std::string_view text, LogDescription& log) {
    switch (number) {
    case 1:
        return readMarkLine(text, log);
    case 2:
        return readStartLine(text, log);
    case 3:
        return readBoardLine(text, log);
    case 4:
        return readRateLine(text, log) ? HeaderProblem::None : HeaderProblem::Unreadable;
    case 5:
        return readTitlesLine(text, log);
    default:
        return HeaderProblem::Unreadable;
    }
}

HeaderProblem readWavChunk(std::string_view text, LogDescription& log) {
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find(LineEnd);
        // The chunk is padded to an even size.
        const std::string_view current = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + LineEnd.size());
        // NUL bytes alone after the last line end are padding and end the loop uncounted. A last
        // line that has text but no line end is still read.
        if (end == std::string_view::npos && current.find_first_not_of('\0') == std::string_view::npos)
            break;
        if (++number <= HeaderLines) {
            const HeaderProblem problem = readHeaderLine(number, current, log);
            if (problem != HeaderProblem::None)
                return problem;
        } else if (!readScaleLine(current, log)) {
            return HeaderProblem::Unreadable;
        }
    }
    // A chunk that ends before its fifth line, an empty one included, is Unreadable. Scale lines
    // are not counted against the columns: a column without one keeps gain 1 and offset 0.
    return number >= HeaderLines ? HeaderProblem::None : HeaderProblem::Unreadable;
}

} // namespace kestrova::log_format
