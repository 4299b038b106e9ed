#pragma once

#include "adsapi_stream.h"
#include "board_catalog.h"
#include "column_source.h"
#include "log_options.h"
#include "range_span.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kestrova::logger {

// A crossing as the run tests it: on the value of one column's channel in its written units.
struct Condition {
    ColumnSource column;
    Crossing::Direction direction;
    double level;
};

// The options made concrete for one board: what the device is asked to scan, and what the
// file's columns are.
struct AcquisitionPlan {
    QString boardName;
    std::vector<adsapi::StreamChannel> channels;
    std::vector<std::optional<RangeSpan>> spans; // each channel's range, where its label tells the ends
    std::vector<ColumnSource> columns;
    QStringList columnNames; // "Канал 0 [±10 V] (В)", ...
    std::optional<Condition> startWhen;
    std::optional<Condition> stopWhen;
};

// Matches the options' channels and ranges against the board. Throws LogError::wrong for a
// channel the board lacks or a range it does not list (naming the ones it has).
AcquisitionPlan planAcquisition(const LogOptions& options, const Board& board);

// The range a channel gets without a choice: the widest bipolar one among those in volts, so a
// signal of either sign is cut as late as the board allows; the first one where none is.
std::size_t defaultRange(const Board& board);

// The board's range for one choice: a place in its list, or a label compared as rangeKey does.
std::optional<std::size_t> findRange(const Board& board, const QString& choice);

} // namespace kestrova::logger
