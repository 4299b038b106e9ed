/*
 * Keeps readings in time order in two parallel vectors, with a pyramid over the values for
 * statistics. Appending in order only extends the vectors; a late batch is sorted if need be and
 * merged in, which moves held readings and so changes the revision. Each path ends by updating the
 * pyramid from the first index that changed, which stats() relies on.
 */
#include "reading_series.h"

#include <algorithm>

namespace kestrova::plot {

void ReadingSeries::append(std::span<const Reading> readings) {
    if (readings.empty())
        return;
    const auto byTime = [](const Reading& a, const Reading& b) {
        return a.seconds < b.seconds;
    };
    // A batch that starts at exactly the last held time still counts as in order, as equal times
    // keep the order of arrival.
    const bool inOrder = std::is_sorted(readings.begin(), readings.end(), byTime) &&
                         (times_.empty() || readings.front().seconds >= times_.back());
    const qsizetype oldSize = size();
    if (inOrder) {
        for (const Reading& r : readings) {
            times_.push_back(r.seconds);
            values_.push_back(r.value);
        }
        pyramid_.update(oldSize, size(), values());
        return;
    }
    std::vector<Reading> sorted;
    std::span<const Reading> arriving = readings;
    if (!std::is_sorted(readings.begin(), readings.end(), byTime)) {
        sorted.assign(readings.begin(), readings.end());
        std::stable_sort(sorted.begin(), sorted.end(), byTime);
        arriving = sorted;
    }
    // Readings already held come first among equal times: they were earlier in the file. The
    // merge runs from the back in place, so it needs no second copy of the held readings.
    const qsizetype from = upperBound(arriving.front().seconds);
    const std::size_t newSize = static_cast<std::size_t>(oldSize) + arriving.size();
    times_.resize(newSize);
    values_.resize(newSize);
    std::size_t to = newSize;
    auto held = static_cast<std::size_t>(oldSize);
    std::size_t next = arriving.size();
    // `to` equals held + next, so no held reading is overwritten before it is moved. Held 1, 3, 5
    // and arriving 2, 4 fill the slots from the back with 5, 4, 3, 2; the 1 is already in place
    // when the arriving readings run out.
    while (next > 0) {
        --to;
        if (held > static_cast<std::size_t>(from) && times_[held - 1] > arriving[next - 1].seconds) {
            --held;
            times_[to] = times_[held];
            values_[to] = values_[held];
        } else {
            --next;
            times_[to] = arriving[next].seconds;
            values_[to] = arriving[next].value;
        }
    }
    // An unsorted batch that lies wholly at or after the last held time moves nothing, so the
    // revision stays.
    if (from < oldSize)
        revision_ = newRevision();
    pyramid_.update(from, size(), values());
}

void ReadingSeries::clear() {
    revision_ = newRevision();
    times_ = {};
    values_ = {};
    pyramid_.clear();
}

// `from` must lie within 0 to size(); the result still counts from the first reading, not from
// `from`.
qsizetype ReadingSeries::lowerBound(double seconds, qsizetype from) const {
    return std::lower_bound(times_.begin() + from, times_.end(), seconds) - times_.begin();
}

qsizetype ReadingSeries::upperBound(double seconds, qsizetype from) const {
    return std::upper_bound(times_.begin() + from, times_.end(), seconds) - times_.begin();
}

ValueStats ReadingSeries::stats(qsizetype begin, qsizetype end) const {
    return pyramid_.stats(begin, end, size(), values());
}

qsizetype ReadingSeries::memoryBytes() const {
    std::size_t bytes = (times_.capacity() + values_.capacity()) * sizeof(double);
    return static_cast<qsizetype>(bytes) + pyramid_.memoryBytes();
}

} // namespace kestrova::plot
