/*
 * Gathers the run's plan and what the device reported at its start into the description handed to
 * the log writer's begin(), before any scan is written. The texts for the pacing and for an
 * oversized header are made here too, so that the header and the messages share one wording.
 */
#include "log_header.h"

namespace kestrova::logger {

QString pacingName(adsapi::StreamPacing pacing) {
    // Any value other than ComputerClockPacing is named as the board's clock.
    const std::string_view name = pacing == adsapi::ComputerClockPacing ? log_format::ComputerClockPacing
                                                                        : log_format::BoardClockPacing;
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString headerTooLong(qsizetype bytes) {
    return QStringLiteral(
               "заголовок журнала занял бы %1 байт, а в нём помещается %2: нужно меньше каналов или "
               "короче имена и единицы")
        .arg(bytes)
        .arg(log_format::MaxHeaderBytes);
}

log_format::LogDescription logDescription(const AcquisitionPlan& plan, const QDateTime& firstScan,
                                          double scanRate, adsapi::StreamPacing pacing,
                                          const std::optional<ScanConversions>& conversions) {
    log_format::LogDescription log;
    log.start = firstScan.toUTC();
    log.board = plan.boardName;
    log.rate = scanRate;
    log.pacing = pacingName(pacing);
    // The places start empty and gain one entry per column below, in column order: value indexes
    // 0, 0, 1 give places 0, 0, 1 of the source's list.
    if (conversions)
        log.conversions = log_format::ConversionTimes{conversions->intervalSeconds, {}};
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
        const ColumnSource& column = plan.columns[c];
        // An unscaled column gets gain 1 and offset 0, so gain * volts + offset leaves its volts
        // unchanged.
        log.columns.push_back({plan.columnNames[qsizetype(c)], column.scaled ? column.gain : 1,
                               column.scaled ? column.offset : 0});
        // A channel's columns share its conversion.
        if (log.conversions)
            log.conversions->places.push_back(conversions->places.at(std::size_t(column.valueIndex)));
    }
    return log;
}

} // namespace kestrova::logger
