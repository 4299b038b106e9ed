#pragma once

#include "line_file_reader.h"
#include "reading_series.h"
#include "value_format.h"

#include <vector>

namespace kestrova::plot {

// Reads a result file of the window program, "seconds;value" lines, into a series: a line that
// holds no reading is skipped and counted. Readings out of time order are merged in.
class ResultFileReader final : public LineFileReader {
public:
    ResultFileReader() : LineFileReader(LineSplitter::MaxLineLength) {}

    std::vector<FileTrace> traces() const override;
    QString contents(const QLocale& locale) const override;
    const ReadingSeries& series() const { return series_; }

private:
    void takeLine(const LineSplitter::Line& line) override;
    void endStep(bool whole) override;
    qint64 held() const override { return series_.size(); }
    void forget() override;

    ReadingSeries series_;
    ValueFormat valueFormat_;
    std::vector<Reading> batch_;
    std::vector<Reading> waiting_; // read, out of time order, not yet in the series
};

} // namespace kestrova::plot
