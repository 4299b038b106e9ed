#pragma once

#include "acquisition_plan.h"

#include <QDateTime>

namespace kestrova::logger {

// The file's version: a reader refuses one it does not know.
constexpr int LogFormatVersion = 1;

// The header's five lines, each ending in CR LF, in UTF-8: format, start time of the first scan
// written (UTC, milliseconds), board, the rate the device runs at and what paces it, column names.
QByteArray logHeader(const AcquisitionPlan& plan, const QDateTime& firstScan, double scanRate,
                     adsapi::StreamPacing pacing, char decimalSeparator);

// The pacing as the header and the messages name it: "часы платы" or "часы компьютера".
QString pacingName(adsapi::StreamPacing pacing);

// A rate or a time as the file writes numbers: the shortest exact text, in fixed form.
QByteArray fileNumber(double value, char decimalSeparator);

} // namespace kestrova::logger
