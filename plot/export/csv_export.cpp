#include "csv_export.h"

#include "platform/error_texts.h"
#include "platform/file_names.h"
#include "platform/whole_file_replacement.h"
#include "readout_texts.h"

#include <QIODevice>

namespace kestrova::plot {
namespace {

// In pieces of a megabyte: the readings in view may be more than the memory holds twice.
bool writeReadings(QIODevice& file, const PlotPicture& picture) {
    std::vector<std::size_t> shown;
    for (std::size_t t = 0; t < picture.traces.size(); ++t)
        if (picture.traces[t].visible)
            shown.push_back(t);
    // Each file's times with its own separator; one that wrote no fraction takes the first one seen.
    char anySeparator = 0;
    for (const std::size_t t : shown)
        anySeparator = anySeparator != 0 ? anySeparator : picture.traces[t].valueFormat.separator;
    QByteArray bytes = "Время (с)";
    for (const std::size_t t : shown)
        bytes += ';' + picture.traces[t].name.toUtf8();
    bytes += "\r\n";
    bool written = true;
    const auto flush = [&] {
        written = written && file.write(bytes) == bytes.size();
        bytes.clear();
    };
    // The traces of one file in a row: one group of columns.
    std::size_t k = 0;
    while (k < shown.size()) {
        const PlotTrace& lead = picture.traces[shown[k]];
        std::size_t groupEnd = k + 1;
        while (groupEnd < shown.size() && picture.traces[shown[groupEnd]].file == lead.file)
            ++groupEnd;
        const char separator = lead.valueFormat.separator != 0 ? lead.valueFormat.separator : anySeparator;
        const Trace& times = *lead.readings;
        const qsizetype first = times.lowerBound(picture.range.first - lead.offset);
        const qsizetype end = times.upperBound(picture.range.last - lead.offset);
        for (qsizetype i = first; i < end && written; ++i) {
            bytes += shortestNumber(times.timeAt(i) + lead.offset, false, separator).toLatin1();
            for (std::size_t c = 0; c < shown.size(); ++c) {
                bytes += ';';
                if (c >= k && c < groupEnd) {
                    const PlotTrace& trace = picture.traces[shown[c]];
                    bytes += readingText(trace, trace.readings->valueAt(i)).toLatin1();
                }
            }
            bytes += "\r\n";
            if (bytes.size() > (1 << 20))
                flush();
        }
        k = groupEnd;
    }
    flush();
    return written;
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
