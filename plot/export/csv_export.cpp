#include "csv_export.h"

#include "platform/error_texts.h"
#include "platform/file_names.h"
#include "platform/whole_file_replacement.h"
#include "readout_texts.h"

#include <QIODevice>

namespace kestrova::plot {
namespace {

// The bytes for the file, handed over in pieces of a megabyte: the readings in view may be more
// than the memory holds twice. Once a write fails, the rest is not written.
class PieceWriter {
public:
    explicit PieceWriter(QIODevice& file) : file_(file) {}

    // Where the next line goes.
    QByteArray& bytes() { return bytes_; }
    // Hands the bytes over once they make a piece.
    void lineDone() {
        if (bytes_.size() > (1 << 20))
            flush();
    }
    void flush() {
        written_ = written_ && file_.write(bytes_) == bytes_.size();
        bytes_.clear();
    }
    bool written() const { return written_; }

private:
    QIODevice& file_;
    QByteArray bytes_;
    bool written_ = true;
};

// The visible traces, by their place in the picture.
struct Columns {
    std::vector<std::size_t> traces;
    // Each file's times with its own separator; one that wrote no fraction takes the first one seen.
    char anySeparator = 0;
};

Columns visibleColumns(const PlotPicture& picture) {
    Columns columns;
    for (std::size_t t = 0; t < picture.traces.size(); ++t) {
        if (!picture.traces[t].visible)
            continue;
        columns.traces.push_back(t);
        if (columns.anySeparator == 0)
            columns.anySeparator = picture.traces[t].valueFormat.separator;
    }
    return columns;
}

QByteArray headerLine(const PlotPicture& picture, const Columns& columns) {
    QByteArray line = "Время (с)";
    for (const std::size_t t : columns.traces)
        line += ';' + picture.traces[t].name.toUtf8();
    return line + "\r\n";
}

// The end of the group of columns that begins at `first`: the traces of one file in a row.
std::size_t groupEnd(const PlotPicture& picture, const Columns& columns, std::size_t first) {
    const int file = picture.traces[columns.traces[first]].file;
    std::size_t end = first + 1;
    while (end < columns.traces.size() && picture.traces[columns.traces[end]].file == file)
        ++end;
    return end;
}

// A row for each reading of the group's file within the range: its time, then the group's values
// in their columns and the other cells empty.
void writeGroupRows(PieceWriter& out, const PlotPicture& picture, const Columns& columns, std::size_t first,
                    std::size_t end) {
    const PlotTrace& lead = picture.traces[columns.traces[first]];
    const char separator =
        lead.valueFormat.separator != 0 ? lead.valueFormat.separator : columns.anySeparator;
    const Trace& times = *lead.readings;
    const qsizetype firstReading = times.lowerBound(picture.range.first - lead.offset);
    const qsizetype endReading = times.upperBound(picture.range.last - lead.offset);
    for (qsizetype i = firstReading; i < endReading && out.written(); ++i) {
        QByteArray& bytes = out.bytes();
        bytes += shortestNumber(times.timeAt(i) + lead.offset, false, separator).toLatin1();
        for (std::size_t c = 0; c < columns.traces.size(); ++c) {
            bytes += ';';
            if (c >= first && c < end) {
                const PlotTrace& trace = picture.traces[columns.traces[c]];
                bytes += readingText(trace, trace.readings->valueAt(i)).toLatin1();
            }
        }
        bytes += "\r\n";
        out.lineDone();
    }
}

bool writeReadings(QIODevice& file, const PlotPicture& picture) {
    const Columns columns = visibleColumns(picture);
    PieceWriter out(file);
    out.bytes() += headerLine(picture, columns);
    // The traces of one file share their times: one group of columns, its rows together.
    for (std::size_t first = 0; first < columns.traces.size();) {
        const std::size_t end = groupEnd(picture, columns, first);
        writeGroupRows(out, picture, columns, first, end);
        first = end;
    }
    out.flush();
    return out.written();
}

} // namespace

QString saveReadingsCsv(const QByteArray& path, const PlotPicture& picture) {
    const int error =
        whole_file::replace(path, [&picture](QIODevice& file) { return writeReadings(file, picture); });
    if (error != 0)
        return QStringLiteral("не удалось записать файл «%1»: %2")
            .arg(file_names::displayPath(path), errorText(error));
    return {};
}

} // namespace kestrova::plot
