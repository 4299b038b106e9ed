#pragma once

#include "line_file_reader.h"
#include "log_file_parser.h"
#include "log_traces.h"

namespace kestrova::plot {

// Reads a log of the CSV form (docs/log-file.md) into its recording: the five header lines,
// then scans and gap lines; a line that is neither is skipped and counted. A header line that
// cannot be taken, or gaps of more scans than a time can number, refuse the file.
class CsvLogReader final : public LineFileReader {
public:
    CsvLogReader();

    // A log's line cut short is no scan: the logger ends every line it finishes.
    void finish() override {}
    std::vector<FileTrace> traces() const override { return log_.traces(); }
    QString contents(const QLocale& locale) const override { return log_.contents(locale); }
    QDateTime start() const override { return log_.start(); }
    const LogRecording& recording() const { return log_.recording(); }

private:
    void takeLine(const LineSplitter::Line& line) override;
    qint64 held() const override;
    void forget() override { log_.recording().clear(); }

    LogTraces log_;
    LogFileParser parser_;
};

} // namespace kestrova::plot
