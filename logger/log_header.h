#pragma once

#include "acquisition_plan.h"
#include "log_format/log_description.h"
#include "scan_source.h"

#include <QDateTime>

namespace kestrova::logger {

// What the log says before its first scan: the time of the first scan written, the board, the
// rate the device runs at, what paces it and when it converts each channel (where the driver
// says), and the columns with their scales.
log_format::LogDescription logDescription(const AcquisitionPlan& plan, const QDateTime& firstScan,
                                          double scanRate, adsapi::StreamPacing pacing,
                                          const std::optional<ScanConversions>& conversions);

// Why a header of this many bytes is not written (log_format::MaxHeaderBytes), with what helps.
QString headerTooLong(qsizetype bytes);

// The pacing as the header and the messages name it: "часы платы" or "часы компьютера".
QString pacingName(adsapi::StreamPacing pacing);

} // namespace kestrova::logger
