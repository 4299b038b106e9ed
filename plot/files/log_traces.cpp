/*
 * Holds a log's recording beside its columns' display names and units, and makes from them the
 * traces to plot and a one-line summary. Until start() has run, both come out empty.
 */
#include "log_traces.h"

#include "log_channel_trace.h"

namespace kestrova::plot {

void LogTraces::start(const log_format::LogDescription& description) {
    recording_.start(description);
    // Cleared so that a second start does not leave old columns in front, since traces() matches
    // columns_ to the recording by index.
    columns_.clear();
    for (const log_format::ColumnDescription& column : description.columns)
        columns_.push_back(shownColumn(column.title));
}

std::vector<FileTrace> LogTraces::traces() const {
    std::vector<FileTrace> traces;
    if (!recording_.started())
        return traces;
    for (int c = 0; c < recording_.columnCount(); ++c) {
        const ShownColumn& column = columns_[std::size_t(c)];
        traces.push_back({std::make_shared<LogChannelTrace>(recording_, c), column.name, column.unit,
                          recording_.format(c), true, false});
    }
    return traces;
}

QString LogTraces::contents(const QLocale& locale) const {
    if (!recording_.started())
        return {};
    QLocale plain = locale;
    // A rate of 1000 is written without a group separator; 'g' with 10 digits adds no trailing
    // zeros.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = QStringLiteral("сканов: %1, каналов: %2, %3 скан/с")
                       .arg(recording_.size())
                       .arg(recording_.columnCount())
                       .arg(plain.toString(recording_.description().rate, 'g', 10));
    if (recording_.gaps() > 0)
        text += QStringLiteral(", пропусков: %1").arg(recording_.gaps());
    return text;
}

} // namespace kestrova::plot
