#pragma once

#include "file_trace.h"
#include "log_columns.h"
#include "log_recording.h"

#include <QDateTime>
#include <QLocale>
#include <vector>

namespace kestrova::plot {

// A log's recording as the plot shows it, for the readers of either form: a trace for each
// column, its name and unit worked out once from the header.
class LogTraces {
public:
    // Starts the recording anew with the columns of this header.
    void start(const log_format::LogDescription& description);
    LogRecording& recording() { return recording_; }
    const LogRecording& recording() const { return recording_; }

    std::vector<FileTrace> traces() const;
    // "сканов: 3, каналов: 2, 100 скан/с", and the gap lines when there are any; empty before
    // the header.
    QString contents(const QLocale& locale) const;
    QDateTime start() const { return recording_.description().start; }

private:
    LogRecording recording_;
    std::vector<ShownColumn> columns_;
};

} // namespace kestrova::plot
