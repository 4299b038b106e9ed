#pragma once

#include "trace.h"
#include "value_format.h"

#include <QString>
#include <memory>

namespace kestrova::plot {

// One trace of a file, as its reader gives it: the readings, what they are called and in what
// unit, and how the file writes them.
struct FileTrace {
    std::shared_ptr<const Trace> readings;
    QString name; // the column's name; for the one trace of a result file, what it holds
    QString unit; // traces of one unit share a value axis
    ValueFormat valueFormat;
    bool singles = false;     // the values are singles, as a log holds them
    bool namedByFile = false; // beside other files, the trace goes by its file's name alone
};

} // namespace kestrova::plot
