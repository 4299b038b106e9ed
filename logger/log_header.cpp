#include "log_header.h"

namespace kestrova::logger {

log_format::LogDescription logDescription(const AcquisitionPlan& plan, const QDateTime& firstScan,
                                          double scanRate) {
    log_format::LogDescription log;
    log.start = firstScan.toUTC();
    log.board = plan.boardName;
    log.rate = scanRate;
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
        const ValueColumn& column = plan.columns[c];
        log.columns.push_back({plan.columnNames[qsizetype(c)], column.scaled ? column.gain : 1,
                               column.scaled ? column.offset : 0});
    }
    return log;
}

} // namespace kestrova::logger
