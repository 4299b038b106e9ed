/*
 * Stores the scans of a log as value columns plus a list of runs, stretches of consecutive scan
 * numbers, and turns indexes, scan numbers and times into one another. After start() has sized the
 * columns, appended scans extend the last run or open a new one, while gaps and skipped scans
 * merely move nextScan_ on. Lookups bisect over the groups first and then over the runs of one
 * group, at most 64. Looking up a scan by index needs an index already held, since an empty
 * recording has no group to find.
 */
#include "log_recording.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova::plot {
namespace {

// The last run of [first, end) whose start `startsAtOrBefore` the key, by bisection: the runs
// of a group start in order. `first` when no later one does.
template <typename StartsAtOrBefore>
qsizetype lastRunWhere(qsizetype first, qsizetype end, StartsAtOrBefore startsAtOrBefore) {
    // `first` is never tested itself, and `end` is a run known to start too late or the end of the
    // range. With starts 0, 10, 25 and key 12, run 1 passes, run 2 fails, and 1 is returned.
    while (end - first > 1) {
        const qsizetype middle = first + (end - first) / 2;
        if (startsAtOrBefore(middle))
            first = middle;
        else
            end = middle;
    }
    return first;
}

} // namespace

bool timesEveryScan(double rate) {
    return std::isfinite(double(LargestScanNumber) / rate);
}

// The new revision keeps points worked out from the old scans from passing for those of the next
// log, even if it is held at the same addresses.
void LogRecording::clear() {
    description_ = {};
    started_ = false;
    columns_.clear();
    columns_.shrink_to_fit();
    formats_.clear();
    groups_.clear();
    groups_.shrink_to_fit();
    runs_.clear();
    lastRun_ = {0, 0};
    size_ = 0;
    nextScan_ = 0;
    gaps_ = 0;
    revision_ = newRevision();
}

void LogRecording::start(log_format::LogDescription description) {
    clear();
    description_ = std::move(description);
    started_ = true;
    // Sized from the member, as the parameter has been moved from.
    columns_.resize(description_.columns.size());
    formats_.resize(description_.columns.size());
}

void LogRecording::startRun() {
    constexpr auto Widest = qint64(std::numeric_limits<quint32>::max());
    const Group* group = groups_.empty() ? nullptr : &groups_.back();
    // A run's distances are held in 32 bits, so a new group is opened before either could
    // overflow, as well as after 64 runs. The run that opens a group has both distances 0.
    if (!group || runs_.size() - group->firstRun == RunsPerGroup || size_ - group->firstIndex > Widest ||
        nextScan_ - group->firstScan > Widest) {
        groups_.push_back({size_, nextScan_, runs_.size()});
        group = &groups_.back();
    }
    runs_.push_back({quint32(size_ - group->firstIndex), quint32(nextScan_ - group->firstScan)});
    lastRun_ = {size_, nextScan_};
}

void LogRecording::appendScan(std::span<const float> values, std::span<const ValueFormat> written) {
    // The last run goes on only if its numbering predicts the next scan. For a run from index 100
    // at scan 150, with 120 scans held, that is scan 170; after a gap of 3 nextScan_ is 173 and a
    // new run starts. Several gaps in a row thus cost one run, and a gap of 0 costs none.
    if (runs_.empty() || lastRun_.scan + (size_ - lastRun_.index) != nextScan_)
        startRun();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        columns_[c].append(values[c]);
        formats_[c].note(written[c].separator, written[c].decimals);
    }
    ++size_;
    ++nextScan_;
}

void LogRecording::appendScans(const float* frames, qsizetype count, std::span<const ValueFormat> written) {
    if (count <= 0)
        return;
    // One check serves the whole batch, because its scans are consecutive and can only belong to
    // one run.
    if (runs_.empty() || lastRun_.scan + (size_ - lastRun_.index) != nextScan_)
        startRun();
    const auto width = std::ptrdiff_t(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        columns_[c].append(frames + c, width, count);
        formats_[c].note(written[c].separator, written[c].decimals);
    }
    size_ += count;
    nextScan_ += count;
}

bool LogRecording::appendGap(qint64 lost) {
    // Compared with the room that is left, not with a sum, so a huge count from a file cannot
    // overflow.
    if (lost < 0 || lost > LargestScanNumber - nextScan_)
        return false;
    nextScan_ += lost;
    ++gaps_;
    return true;
}

LogRecording::RunStart LogRecording::startOf(std::size_t group, qsizetype run) const {
    const Group& g = groups_[group];
    const Run& r = runs_[run];
    return {g.firstIndex + qsizetype(r.index), g.firstScan + qint64(r.scan)};
}

// Needs 0 <= i < size_. The first group starts at index 0, so the group before the upper bound
// exists; each run holds at least one scan, so run starts strictly increase.
std::pair<std::size_t, qsizetype> LogRecording::runOf(qsizetype i) const {
    const auto group =
        std::upper_bound(groups_.begin(), groups_.end(), i,
                         [](qsizetype index, const Group& g) { return index < g.firstIndex; }) -
        groups_.begin() - 1;
    const Group& g = groups_[std::size_t(group)];
    const qsizetype run = lastRunWhere(g.firstRun, groupEnd(std::size_t(group)), [&](qsizetype r) {
        return g.firstIndex + qsizetype(runs_[r].index) <= i;
    });
    return {std::size_t(group), run};
}

qsizetype LogRecording::groupEnd(std::size_t group) const {
    return group + 1 < groups_.size() ? groups_[group + 1].firstRun : runs_.size();
}

qsizetype LogRecording::nextRunIndex(std::size_t group, qsizetype run) const {
    if (run + 1 >= runs_.size())
        return size_;
    // The next run may open the next group, and its distances count from that group's start, not
    // from this one's.
    if (group + 1 < groups_.size() && groups_[group + 1].firstRun == run + 1)
        ++group;
    return startOf(group, run + 1).index;
}

qint64 LogRecording::scanNumber(qsizetype i) const {
    const auto [group, run] = runOf(i);
    const RunStart start = startOf(group, run);
    return start.scan + (i - start.index);
}

qsizetype LogRecording::runEnd(qsizetype i) const {
    const auto [group, run] = runOf(i);
    return nextRunIndex(group, run);
}

qsizetype LogRecording::firstFromScan(qint64 scan) const {
    const auto after = std::upper_bound(groups_.begin(), groups_.end(), scan,
                                        [](qint64 number, const Group& g) { return number < g.firstScan; });
    // The log may begin with lost scans, so the first run can start above scan 0; any number
    // before it leads to index 0.
    if (after == groups_.begin())
        return 0;
    const auto group = std::size_t(after - groups_.begin()) - 1;
    const Group& g = groups_[group];
    const qsizetype run = lastRunWhere(g.firstRun, groupEnd(group), [&](qsizetype r) {
        return g.firstScan + qint64(runs_[r].scan) <= scan;
    });
    const RunStart start = startOf(group, run);
    // A number inside a gap would point past its run, so it is cut to the start of the next one.
    // With scans 0 to 9 held, then 15, asking for 12 gives min(10, 12) = 10, the index of scan 15.
    return std::min(nextRunIndex(group, run), start.index + qsizetype(scan - start.scan));
}

qsizetype LogRecording::lowerBound(double seconds) const {
    if (size_ == 0)
        return 0;
    const double scans = std::ceil(seconds * description_.rate);
    // Written as a negation so that NaN ends here too; together with the check below it keeps the
    // conversion to qint64 in range.
    if (!(scans > -double(std::numeric_limits<qint64>::max())))
        return 0;
    if (scans > double(nextScan_))
        return size_;
    qsizetype i = firstFromScan(qint64(scans));
    // The product can round either way: the times themselves decide.
    while (i > 0 && timeAt(i - 1) >= seconds)
        --i;
    while (i < size_ && timeAt(i) < seconds)
        ++i;
    return i;
}

qsizetype LogRecording::upperBound(double seconds) const {
    if (size_ == 0)
        return 0;
    // Rounds down where lowerBound() rounds up: at 1000 scans per second, 0.0125 s gives scan 12
    // here and 13 there. The last loop then steps past scan 12, whose time is not after the one
    // asked for.
    const double scans = std::floor(seconds * description_.rate);
    if (!(scans >= 0))
        return 0;
    if (scans >= double(nextScan_))
        return size_;
    qsizetype i = firstFromScan(qint64(scans));
    while (i > 0 && timeAt(i - 1) > seconds)
        --i;
    while (i < size_ && timeAt(i) <= seconds)
        ++i;
    return i;
}

qsizetype LogRecording::memoryBytes() const {
    // Counts capacities rather than sizes, so space reserved but not yet filled is included.
    auto bytes =
        qsizetype(groups_.capacity() * sizeof(Group)) + runs_.memoryBytes() +
        qsizetype(columns_.capacity() * sizeof(ValueColumn) + formats_.capacity() * sizeof(ValueFormat));
    for (const ValueColumn& column : columns_)
        bytes += column.memoryBytes();
    return bytes;
}

} // namespace kestrova::plot
