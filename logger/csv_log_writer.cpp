/*
 * Opens a text log by checking that the header fits, building the line formatter and queueing the
 * header in the file's buffer, from which write() later delivers it.
 */
#include "csv_log_writer.h"

#include "log_error.h"
#include "log_header.h"

namespace kestrova::logger {

CsvLogWriter::CsvLogWriter(LogFile file, std::vector<ColumnSource> columns, char decimalSeparator)
    : file_(std::move(file)), columns_(std::move(columns)), decimalSeparator_(decimalSeparator) {}

void CsvLogWriter::begin(const log_format::LogDescription& log) {
    if (!log_format::headerFits(log)) {
        file_.removeIfEmpty();
        throw LogError::failure(headerTooLong(log_format::wavChunkText(log).size()));
    }
    format_.emplace(columns_, log.rate, decimalSeparator_);
    const QByteArray header = log_format::headerText(log, decimalSeparator_);
    // Counted from size() because the header is still pending; LogFile::fail() removes a named
    // file that ends short of this mark.
    file_.headerEndsAt(file_.size() + header.size());
    file_.pending().append(std::string_view(header.constData(), static_cast<std::size_t>(header.size())));
}

} // namespace kestrova::logger
