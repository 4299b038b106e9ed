/*
 * Gathers the traces of several followed files into one list for the plot. File 0 is first_, a
 * reference that must outlive this object, and file i is added_[i - 1]; that number with the
 * column makes the key by which hidden_ remembers traces. traces() joins what the followers have
 * read with labels, offsets, colours and visibility, afresh at each call. The followers' changed
 * signals are passed on, and add emits one too, while removeAdded and setVisible emit none
 * themselves.
 */
#include "shown_files.h"

#include "platform/file_names.h"
#include "trace_palette.h"

#include <QStringList>
#include <algorithm>

namespace kestrova::plot {
namespace {

QString nameOf(const FileFollower& file) {
    return file.hasFile() ? file_names::fileNameOf(file.path()) : QString();
}

} // namespace

ShownFiles::ShownFiles(FileFollower& first, QObject* parent) : QObject(parent), first_(first) {
    connect(&first_, &FileFollower::changed, this, &ShownFiles::changed);
}

void ShownFiles::add(const QByteArray& path) {
    auto follower = std::make_unique<FileFollower>();
    connect(follower.get(), &FileFollower::changed, this, &ShownFiles::changed);
    // Stored before following starts, so that a listener finds the file in count() should changed
    // arrive during followFile.
    added_.push_back(std::move(follower));
    added_.back()->followFile(path);
    emit changed();
}

void ShownFiles::removeAdded() {
    added_.clear();
    // Else the next file added would take place 1 and start with the columns hidden in the old
    // one. The first file's choices stay.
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

// With starts 5250 ms apart the earlier file gets 0 and the later one 5.25. A file without a start
// time stays at 0.
double ShownFiles::offsetOf(int file) const {
    const QDateTime own = this->file(file).start();
    if (!aligned_ || !own.isValid())
        return 0;
    QDateTime earliest;
    for (int i = 0; i < count(); ++i) {
        const QDateTime start = this->file(i).start();
        if (start.isValid() && (!earliest.isValid() || start < earliest))
            earliest = start;
    }
    // earliest is valid here, as the loop also met this file's own start, and the result is not
    // negative.
    return double(earliest.msecsTo(own)) / 1000;
}

std::vector<QString> ShownFiles::fileLabels() const {
    std::vector<QString> labels(static_cast<std::size_t>(count()));
    for (int f = 0; f < count(); ++f)
        labels[std::size_t(f)] = nameOf(file(f));
    // Files of one name in different folders go by their paths, one file given twice by a number.
    const auto repeated = [&labels](std::size_t f) {
        return std::count(labels.begin(), labels.end(), labels[f]) > 1;
    };
    // All clashes are noted before a label changes: once the first of two equal names became a
    // path, the second would seem unique and keep its bare name.
    std::vector<bool> clash(labels.size());
    for (std::size_t f = 0; f < labels.size(); ++f)
        clash[f] = repeated(f);
    for (std::size_t f = 0; f < labels.size(); ++f)
        if (clash[f] && file(int(f)).hasFile())
            labels[f] = file_names::displayPath(file(int(f)).path());
    for (std::size_t f = 0; f < labels.size(); ++f)
        clash[f] = repeated(f);
    // From the last to the first, as the count looks at the labels before it: two equal ones get
    // (2), then (1). Forwards, the first would already be altered and both would get (1).
    for (std::size_t f = labels.size(); f-- > 0;)
        if (clash[f])
            labels[f] += QStringLiteral(" (%1)").arg(
                std::count(labels.begin(), labels.begin() + qsizetype(f) + 1, labels[f]));
    return labels;
}

// In the order of traces(), so the two lists match place by place.
std::vector<ShownFiles::TraceKey> ShownFiles::traceKeys() const {
    std::vector<TraceKey> keys;
    for (int f = 0; f < count(); ++f) {
        const auto columns = int(file(f).traces().size());
        for (int c = 0; c < columns; ++c)
            keys.emplace_back(f, c);
    }
    return keys;
}

std::vector<PlotTrace> ShownFiles::traces() const {
    const std::vector<QString> labels = fileLabels();
    std::vector<PlotTrace> traces;
    for (int f = 0; f < count(); ++f) {
        const QString& label = labels[std::size_t(f)];
        const double offset = offsetOf(f);
        int column = 0;
        for (FileTrace& read : file(f).traces()) {
            PlotTrace trace;
            trace.readings = std::move(read.readings);
            trace.name = count() == 1       ? read.name
                         : read.namedByFile ? label
                                            : label + QStringLiteral(": ") + read.name;
            trace.unit = read.unit;
            trace.valueFormat = read.valueFormat;
            trace.singles = read.singles;
            // The place in the whole list, hidden traces included, so hiding one does not recolour
            // the others.
            trace.color = traceColor(int(traces.size()));
            trace.offset = offset;
            trace.visible = visible({f, column++});
            trace.file = f;
            traces.push_back(std::move(trace));
        }
    }
    return traces;
}

QString ShownFiles::heading(const QLocale& locale) const {
    if (count() == 1) {
        QString name = nameOf(first_);
        const QString contents = first_.contents(locale);
        if (name.isEmpty() || contents.isEmpty())
            return name;
        return name + QStringLiteral(" — ") + contents;
    }
    QStringList names;
    for (const QString& label : fileLabels())
        names << label;
    return names.join(QStringLiteral(", "));
}

std::optional<TimeRange> ShownFiles::extent() const {
    return extentOf(traces());
}

// Hidden traces count as well. Times are in order, so the two ends of each trace suffice.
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
