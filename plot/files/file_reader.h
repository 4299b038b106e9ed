#pragma once

#include "file_problem.h"
#include "file_trace.h"
#include "file_watch.h"
#include "skipped_lines.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <vector>

namespace kestrova::plot {

// Reads one form of file, a result file of the window program or a log of either form, from
// what its FileWatch gives while another program may still write it: each step from where the
// last one ended. A reader is made for one file; when the watch says another one is in its
// place, a new reader reads that. A reader that fails sets a problem and reads no more.
class FileReader {
public:
    virtual ~FileReader() = default;

    // Takes what the file holds beyond what was taken, at most about maxBytes of it; true when
    // what the reader holds or its problem changed.
    virtual bool take(FileWatch& file, qint64 maxBytes) = 0;
    // Whether everything the file held at the last look has been taken, or a problem ends it.
    virtual bool caughtUp() const = 0;
    // The file is complete as it is, as for a picture without a window.
    virtual void finish() = 0;
    virtual FileProblem problem() const = 0;

    // The readings, one trace for each column.
    virtual std::vector<FileTrace> traces() const = 0;
    // What the file holds, for the title: "измерений: 12"; numbers in the locale's form.
    virtual QString contents(const QLocale& locale) const = 0;
    // The time of the first reading, invalid where the file does not say it.
    virtual QDateTime start() const { return {}; }
    // Lines that held no reading.
    virtual const SkippedLines& skipped() const {
        static const SkippedLines none;
        return none;
    }
    // The number of the line still being written, 0 when there is none.
    virtual qint64 unfinishedLine() const { return 0; }
};

} // namespace kestrova::plot
