/*
 * Stores scans column by column and finds them by index, scan number or time. appendScan adds a
 * value to every column and moves nextScan_ on by one; appendGap only moves nextScan_, and the
 * next scan then opens a new run. Lookups binary-search the runs, which are sorted by both
 * firstIndex and firstScan. start() must come first, since it sets the columns and the rate behind
 * the times.
 */
#include "log_recording.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova::plot {

void LogRecording::clear() {
    header_ = {};
    started_ = false;
    columns_.clear();
    columns_.shrink_to_fit();
    formats_.clear();
    runs_.clear();
    size_ = 0;
    nextScan_ = 0;
    ++revision_;
}

void LogRecording::start(LogHeader header) {
    clear();
    header_ = std::move(header);
    started_ = true;
    columns_.resize(header_.columns.size());
    formats_.resize(header_.columns.size());
}

void LogRecording::appendScan(std::span<const float> values, std::span<const ValueFormat> written) {
    // After three scans and a gap of 5, the run {0, 0} predicts scan 3 but nextScan_ is 8, so the
    // run {3, 8} begins. Several gaps in a row thus count as one.
    if (runs_.empty() || runs_.back().firstScan + (size_ - runs_.back().firstIndex) != nextScan_)
        runs_.push_back({size_, nextScan_});
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        columns_[c].append(values[c]);
        formats_[c].note(written[c].separator, written[c].decimals);
    }
    ++size_;
    ++nextScan_;
}

void LogRecording::appendGap(qint64 lost) {
    // A count no real overrun reaches would only overflow the scan numbers.
    constexpr qint64 Largest = qint64(1) << 52;
    nextScan_ += std::clamp<qint64>(lost, 0, Largest);
}

std::size_t LogRecording::runOf(qsizetype i) const {
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), i, [](qsizetype index, const Run& run) {
        return index < run.firstIndex;
    });
    // The first run starts at index 0, so for i >= 0 there is a run before after. Without any runs
    // the subtraction would wrap around.
    return std::size_t(after - runs_.begin()) - 1;
}

qint64 LogRecording::scanNumber(qsizetype i) const {
    const Run& run = runs_[runOf(i)];
    return run.firstScan + (i - run.firstIndex);
}

qsizetype LogRecording::runEnd(qsizetype i) const {
    const std::size_t r = runOf(i) + 1;
    return r < runs_.size() ? runs_[r].firstIndex : size_;
}

qsizetype LogRecording::firstFromScan(qint64 scan) const {
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), scan,
                                        [](qint64 number, const Run& run) { return number < run.firstScan; });
    if (after == runs_.begin())
        return 0;
    const Run& run = *(after - 1);
    const qsizetype end = after == runs_.end() ? size_ : after->firstIndex;
    // With runs {0, 0} and {3, 8}, scan 5 lies in the gap and is cut to index 3, the first scan
    // behind it.
    return std::min(end, run.firstIndex + qsizetype(scan - run.firstScan));
}

qsizetype LogRecording::lowerBound(double seconds) const {
    if (size_ == 0)
        return 0;
    const double scans = std::ceil(seconds * header_.rate);
    // Also true for NaN, which gives 0. Together with the next check it bounds the value before
    // the cast to qint64.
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
    // Rounds down where lowerBound rounds up: at rate 1000 without gaps, 0.0025 s starts at scan
    // 2, and the last loop steps past it to 3.
    const double scans = std::floor(seconds * header_.rate);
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
    // Covers the runs and the value columns, not the header or the formats.
    auto bytes = qsizetype(runs_.capacity()) * qsizetype(sizeof(Run));
    for (const ValueColumn& column : columns_)
        bytes += column.memoryBytes();
    return bytes;
}

} // namespace kestrova::plot
