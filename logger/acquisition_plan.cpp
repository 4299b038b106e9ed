/*
 * Turns the parsed options and the facts of one board into the plan that a run follows: what to
 * scan, what each file column holds and when to start and stop. planAcquisition does the work in a
 * fixed order. For each channel it picks a range and adds its columns, then it checks that the
 * finished header can fit, and last it ties the start and stop crossings to columns. Whatever the
 * board cannot satisfy is thrown as a LogError before a plan is returned.
 */
#include "acquisition_plan.h"

#include "command_line.h"
#include "log_error.h"
#include "log_format/log_column_title.h"
#include "log_header.h"
#include "platform/file_names.h"

#include <QRegularExpression>
#include <cmath>

namespace kestrova::logger {
namespace {

constexpr const char* VoltUnit = "В";

QString columnName(int channel, const QString& name, const QString& range, const QString& unit) {
    return log_format::columnTitle({channel, name, range, unit});
}

// A choice made for this channel beats a choice without a channel, wherever each stands in the
// list: the general one is taken only while nothing is chosen yet, and a later match on the
// channel replaces it. With no choice at all the board's default applies.
std::size_t rangeOf(const Board& board, const LogOptions& options, int channel) {
    const RangeChoice* choice = nullptr;
    for (const RangeChoice& candidate : options.ranges)
        if (candidate.channel == channel || (!candidate.channel && !choice))
            choice = &candidate;
    if (!choice)
        return defaultRange(board);
    if (const std::optional<std::size_t> found = findRange(board, choice->text))
        return *found;
    QStringList labels;
    for (const BoardRange& range : board.ranges)
        labels.append(range.label);
    throw LogError::wrong(QStringLiteral("у платы %1 нет диапазона «%2»; есть: %3 (или их места с 0)")
                              .arg(board.name, choice->text, labels.join(QStringLiteral(", "))));
}

Condition condition(const Crossing& crossing, const AcquisitionPlan& plan, const std::vector<int>& channels) {
    // For a channel that is not in the list, place equals channels.size(). No column has that
    // valueIndex, so the loop finds nothing and the throw below is reached.
    const auto place = std::find(channels.begin(), channels.end(), crossing.channel) - channels.begin();
    // The first column of a channel is its written value, scaled or not.
    for (const ColumnSource& column : plan.columns)
        if (column.valueIndex == place)
            return {column, crossing.direction, crossing.level};
    throw LogError::wrong(QStringLiteral("канала %1 нет в списке каналов").arg(crossing.channel));
}

// The driver's texts go into the header as fields: like the unit, they may not break one.
void checkHeaderText(const QString& text, const QString& what) {
    if (text.contains(u';') || text.contains(u'\r') || text.contains(u'\n'))
        throw LogError::failure(
            QStringLiteral("%1 «%2» содержит «;» или конец строки и не может стоять в заголовке файла")
                .arg(what, file_names::visible(text)));
}

// Refused before any file is made: a header that the run's own facts could take past the bound.
void checkHeaderRoom(const AcquisitionPlan& plan, double rate) {
    // The longest the run can make them: a rate set a hair off the one asked takes every digit,
    // the computer's pacing the longer name, and each channel the widest place and interval.
    const ScanConversions conversions{1.0 / 3 * 1e-5,
                                      std::vector<int>(plan.channels.size(), adsapi::MaxStreamChannels - 1)};
    const log_format::LogDescription longest =
        logDescription(plan, QDateTime::currentDateTimeUtc(), std::nextafter(rate, rate * 2),
                       adsapi::ComputerClockPacing, conversions);
    if (!log_format::headerFits(longest))
        throw LogError::wrong(headerTooLong(log_format::wavChunkText(longest).size()));
}

} // namespace

// Only a strictly wider span replaces the one held, so the first of equal ranges wins. With ±5 V,
// 0-10 V and ±10 V the spans are 10, skipped as not bipolar, and 20, which gives place 2. The
// result is 0 when nothing qualifies, so the caller needs a board with at least one range.
std::size_t defaultRange(const Board& board) {
    std::size_t widest = 0;
    double widestSpan = 0;
    for (std::size_t i = 0; i < board.ranges.size(); ++i) {
        const std::optional<RangeSpan> span = rangeSpan(board.ranges[i].label);
        if (span && span->volts && span->bipolar() && span->high - span->low > widestSpan) {
            widest = i;
            widestSpan = span->high - span->low;
        }
    }
    return widest;
}

std::optional<std::size_t> findRange(const Board& board, const QString& choice) {
    static const QRegularExpression place(QStringLiteral("^\\s*\\d+\\s*$"));
    // Digits alone are read as a place and never tried as a label: "7" on a board with three
    // ranges gives nullopt. A number too long for the type clears ok and ends the same way.
    if (place.match(choice).hasMatch()) {
        bool ok = false;
        const std::size_t index = choice.trimmed().toULongLong(&ok);
        return ok && index < board.ranges.size() ? std::optional(index) : std::nullopt;
    }
    const QString key = rangeKey(choice);
    for (std::size_t i = 0; i < board.ranges.size(); ++i)
        if (rangeKey(board.ranges[i].label) == key)
            return i;
    return std::nullopt;
}

AcquisitionPlan planAcquisition(const LogOptions& options, const Board& board) {
    AcquisitionPlan plan;
    checkHeaderText(board.name, QStringLiteral("название платы"));
    plan.boardName = board.name;
    if (options.channels.size() > static_cast<std::size_t>(adsapi::MaxStreamChannels))
        throw LogError::wrong(QStringLiteral("каналов больше %1").arg(adsapi::MaxStreamChannels));
    // The index i is the channel's place in the scan, and it becomes the valueIndex of its
    // columns. Channels and spans get one entry per pass, while columns and columnNames must grow
    // together so that each name stays with its column.
    for (std::size_t i = 0; i < options.channels.size(); ++i) {
        const int channel = options.channels[i];
        if (channel >= board.channelCount)
            throw LogError::wrong(QStringLiteral("у платы %1 нет канала %2: есть 0-%3")
                                      .arg(board.name)
                                      .arg(channel)
                                      .arg(board.channelCount - 1));
        const BoardRange& range = board.ranges[rangeOf(board, options, channel)];
        checkHeaderText(range.label, QStringLiteral("название диапазона"));
        plan.channels.push_back({static_cast<std::int16_t>(channel), range.gainCode});
        plan.spans.push_back(rangeSpan(range.label));
        const int valueIndex = static_cast<int>(i);
        const QString name = options.nameOf(channel);
        if (const Scaling* scaling = options.scalingOf(channel)) {
            // The scaled column goes in before the volts column, because condition() takes the
            // first column of a channel and the crossing level is meant in the written units.
            plan.columns.push_back({valueIndex, true, scaling->gain, scaling->offset});
            plan.columnNames.append(columnName(channel, name, range.label, scaling->unit));
            if (options.keepVolts) {
                plan.columns.push_back({valueIndex});
                plan.columnNames.append(columnName(channel, name, range.label, QString::fromUtf8(VoltUnit)));
            }
        } else {
            plan.columns.push_back({valueIndex});
            plan.columnNames.append(columnName(channel, name, range.label, QString::fromUtf8(VoltUnit)));
        }
    }
    // Needs the complete list of channels and columns, so it comes after the loop. The conditions
    // below search plan.columns and depend on the loop too.
    checkHeaderRoom(plan, options.rate);
    if (options.startWhen)
        plan.startWhen = condition(*options.startWhen, plan, options.channels);
    if (options.stopWhen)
        plan.stopWhen = condition(*options.stopWhen, plan, options.channels);
    return plan;
}

} // namespace kestrova::logger
