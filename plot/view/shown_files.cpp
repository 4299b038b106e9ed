#include "shown_files.h"

#include "log_channel_trace.h"
#include "log_columns.h"
#include "platform/file_names.h"
#include "series_trace.h"
#include "trace_palette.h"

#include <QStringList>
#include <algorithm>

namespace kestrova::plot {
namespace {

bool isLog(const ResultFollower& file) {
    return file.reader() && file.reader()->isLog() && file.log().started();
}

QString nameOf(const ResultFollower& file) {
    return file.reader() ? file_names::fileNameOf(file.reader()->path()) : QString();
}

} // namespace

ShownFiles::ShownFiles(ResultFollower& first, QObject* parent) : QObject(parent), first_(first) {
    connect(&first_, &ResultFollower::changed, this, &ShownFiles::changed);
}

void ShownFiles::add(const QByteArray& path) {
    auto follower = std::make_unique<ResultFollower>();
    connect(follower.get(), &ResultFollower::changed, this, &ShownFiles::changed);
    added_.push_back(std::move(follower));
    added_.back()->followFile(path);
    emit changed();
}

void ShownFiles::removeAdded() {
    added_.clear();
    std::erase_if(hidden_, [](const TraceKey& key) { return key.first > 0; });
}

void ShownFiles::readWhole() {
    first_.readWhole();
    for (const auto& follower : added_)
        follower->readWhole();
}

void ShownFiles::setVisible(TraceKey key, bool visible) {
    if (visible)
        hidden_.erase(key);
    else
        hidden_.insert(key);
}

double ShownFiles::offsetOf(int file) const {
    if (!aligned_ || !isLog(this->file(file)) || !this->file(file).log().description().start.isValid())
        return 0;
    QDateTime earliest;
    for (int i = 0; i < count(); ++i) {
        if (!isLog(this->file(i)))
            continue;
        const QDateTime start = this->file(i).log().description().start;
        if (start.isValid() && (!earliest.isValid() || start < earliest))
            earliest = start;
    }
    return double(earliest.msecsTo(this->file(file).log().description().start)) / 1000;
}

std::vector<QString> ShownFiles::fileLabels() const {
    std::vector<QString> labels(static_cast<std::size_t>(count()));
    for (int f = 0; f < count(); ++f)
        labels[std::size_t(f)] = nameOf(file(f));
    // Files of one name in different folders go by their paths, one file given twice by a number.
    const auto repeated = [&labels](std::size_t f) {
        return std::count(labels.begin(), labels.end(), labels[f]) > 1;
    };
    std::vector<bool> clash(labels.size());
    for (std::size_t f = 0; f < labels.size(); ++f)
        clash[f] = repeated(f);
    for (std::size_t f = 0; f < labels.size(); ++f)
        if (clash[f] && file(int(f)).reader())
            labels[f] = file_names::displayPath(file(int(f)).reader()->path());
    for (std::size_t f = 0; f < labels.size(); ++f)
        clash[f] = repeated(f);
    for (std::size_t f = labels.size(); f-- > 0;)
        if (clash[f])
            labels[f] += QStringLiteral(" (%1)").arg(
                std::count(labels.begin(), labels.begin() + qsizetype(f) + 1, labels[f]));
    return labels;
}

std::vector<ShownFiles::TraceKey> ShownFiles::traceKeys() const {
    std::vector<TraceKey> keys;
    for (int f = 0; f < count(); ++f) {
        const int columns = isLog(file(f)) ? file(f).log().columnCount() : 1;
        for (int c = 0; c < columns; ++c)
            keys.emplace_back(f, c);
    }
    return keys;
}

std::vector<PlotTrace> ShownFiles::traces() const {
    std::vector<double> offsets(static_cast<std::size_t>(count()));
    for (int f = 0; f < count(); ++f)
        offsets[std::size_t(f)] = offsetOf(f);
    const std::vector<QString> labels = fileLabels();
    std::vector<PlotTrace> traces;
    for (const TraceKey& key : traceKeys()) {
        const ResultFollower& shown = file(key.first);
        const QString& label = labels[std::size_t(key.first)];
        const QString prefix = count() > 1 ? label + QStringLiteral(": ") : QString();
        PlotTrace trace;
        if (isLog(shown)) {
            const ShownColumn column =
                shownColumn(shown.log().description().columns[std::size_t(key.second)].title);
            trace.readings = std::make_shared<LogChannelTrace>(shown.log(), key.second);
            trace.name = prefix + column.name;
            trace.unit = column.unit;
            trace.valueFormat = shown.log().format(key.second);
            trace.singles = true;
        } else {
            trace.readings = std::make_shared<SeriesTrace>(shown.series());
            trace.name = count() > 1 ? label : QStringLiteral("Напряжение");
            trace.unit = QStringLiteral("В");
            trace.valueFormat = shown.reader() ? shown.reader()->valueFormat() : ValueFormat();
        }
        trace.color = traceColor(int(traces.size()));
        trace.offset = offsets[std::size_t(key.first)];
        trace.visible = visible(key);
        trace.file = key.first;
        traces.push_back(std::move(trace));
    }
    return traces;
}

QString ShownFiles::heading(const QLocale& locale) const {
    if (count() == 1) {
        const QString name = nameOf(first_);
        if (name.isEmpty())
            return {};
        if (!isLog(first_))
            return name + QStringLiteral(" — измерений: %1").arg(first_.series().size());
        const LogRecording& log = first_.log();
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        QString text = name + QStringLiteral(" — сканов: %1, каналов: %2, %3 скан/с")
                                  .arg(log.size())
                                  .arg(log.columnCount())
                                  .arg(plain.toString(log.description().rate, 'g', 10));
        if (log.gaps() > 0)
            text += QStringLiteral(", пропусков: %1").arg(log.gaps());
        return text;
    }
    QStringList names;
    for (const QString& label : fileLabels())
        names << label;
    return names.join(QStringLiteral(", "));
}

std::optional<TimeRange> ShownFiles::extent() const {
    return extentOf(traces());
}

std::optional<TimeRange> ShownFiles::extentOf(const std::vector<PlotTrace>& traces) {
    std::optional<TimeRange> all;
    for (const PlotTrace& trace : traces) {
        const Trace& readings = *trace.readings;
        if (readings.empty())
            continue;
        const TimeRange own{readings.timeAt(0) + trace.offset,
                            readings.timeAt(readings.size() - 1) + trace.offset};
        all = all ? TimeRange{std::min(all->first, own.first), std::max(all->last, own.last)} : own;
    }
    return all;
}

} // namespace kestrova::plot
