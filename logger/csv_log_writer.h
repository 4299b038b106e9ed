/*
 * Turns scans and gaps into text lines gathered in the LogFile's pending buffer, and leaves
 * delivery, closing and the count of dropped scans to that file. begin() has to come first, since
 * it queues the header and creates the formatter that scan() and gap() use. Lines then pile up in
 * memory until write() or finish() hands them over.
 */
#pragma once

#include "log_file.h"
#include "log_writer.h"
#include "scan_format.h"

#include <optional>
#include <vector>

namespace kestrova::logger {

// The text form (docs/log-file.md): the five header lines, a line per scan and per gap, whole
// lines gathered and handed over at write().
class CsvLogWriter final : public LogWriter {
public:
    CsvLogWriter(LogFile file, std::vector<ColumnSource> columns, char decimalSeparator);

    void begin(const log_format::LogDescription& log) override;
    void scan(std::int64_t scan, const float* values) override {
        format_->appendScan(file_.pending(), scan, values);
    }
    void gap(std::int64_t lost, std::int64_t firstLost) override {
        format_->appendGap(file_.pending(), lost, firstLost);
    }
    std::size_t pendingBytes() const override { return file_.pending().size(); }
    void write() override { file_.write(); }
    void finish() override { file_.finish(); }
    void removeIfEmpty() override { file_.removeIfEmpty(); }
    LogFile::End ended() const override { return file_.ended(); }
    std::int64_t scansDropped() const override { return file_.scansDropped(); }
    std::int64_t size() const override { return file_.size(); }
    const QString& name() const override { return file_.name(); }

private:
    LogFile file_;
    std::vector<ColumnSource> columns_;
    char decimalSeparator_;
    // Empty until begin() brings the rate; scan() and gap() dereference it without a check.
    std::optional<ScanFormat> format_;
};

} // namespace kestrova::logger
