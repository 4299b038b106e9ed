/*
 * Finds the scans at which a file starts and stops, and keeps the latest scans from before the
 * start. While the file waits, each scan goes to starts(), which tests it and stores it if it is
 * no crossing; the kept scans can then be read oldest first and released. Written scans go to
 * stops(). A gap clears the stored scans and both detectors' previous values, so nothing joins
 * across it.
 */
#include "run_trigger.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kestrova::logger {

// A level crossing between two consecutive scans; a gap or the start leaves no previous scan.
class RunTrigger::Crossings {
public:
    explicit Crossings(const Condition& condition) : condition_(condition) {}

    bool crossed(const float* values) {
        const double value = columnValue(condition_.column, values);
        // The previous value must lie strictly on the far side while the new one may equal the
        // level. Rising through 5, the pair 4.9 and 5 crosses, but 5 and 6 does not, so one
        // passage is seen once.
        const bool crossing = previous_ && (condition_.direction == Crossing::Direction::Rising
                                                ? *previous_ < condition_.level && value >= condition_.level
                                                : *previous_ > condition_.level && value <= condition_.level);
        previous_ = value;
        return crossing;
    }
    void forget() { previous_.reset(); }

private:
    Condition condition_;
    std::optional<double> previous_;
};

// The last scans before the start crossing. Its memory grows with the scans that come, up to
// the number asked for.
class RunTrigger::Ring {
public:
    Ring(std::int64_t scans, std::size_t width) : capacity_(static_cast<std::size_t>(scans)), width_(width) {}

    void push(const float* scan) {
        if (capacity_ == 0)
            return;
        // Until the ring is full, next_ is also the slot that insert() appends, so the index
        // arithmetic fits both phases.
        if (values_.size() < capacity_ * width_) {
            // Doubling, but never past the scans asked for.
            if (values_.size() == values_.capacity())
                values_.reserve(
                    std::min(std::max<std::size_t>(2 * values_.size(), 1024), capacity_ * width_));
            values_.insert(values_.end(), scan, scan + width_);
        } else
            std::copy(scan, scan + width_, values_.begin() + static_cast<std::ptrdiff_t>(next_ * width_));
        next_ = (next_ + 1) % capacity_;
        count_ = std::min(count_ + 1, capacity_);
    }
    std::size_t size() const { return count_; }
    const float* at(std::size_t i) const {
        // Adding the capacity first keeps the unsigned difference from wrapping. With capacity 3
        // and five scans pushed, next_ is 2 and i = 0 gives slot 2, the third scan. Needs i below
        // size().
        return values_.data() + ((next_ + capacity_ - count_ + i) % capacity_) * width_;
    }
    void clear() {
        values_.clear();
        count_ = next_ = 0;
    }
    // Forgets the scans and gives their memory back, which clear() keeps.
    void release() {
        std::vector<float>().swap(values_);
        count_ = next_ = 0;
    }

private:
    std::vector<float> values_;
    std::size_t capacity_;
    std::size_t width_;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

RunTrigger::RunTrigger(const AcquisitionPlan& plan, std::int64_t preTrigger)
    : ring_(std::make_unique<Ring>(plan.startWhen ? preTrigger : 0, plan.channels.size())) {
    if (plan.startWhen)
        start_ = std::make_unique<Crossings>(*plan.startWhen);
    if (plan.stopWhen)
        stop_ = std::make_unique<Crossings>(*plan.stopWhen);
}

// Defined here because unique_ptr needs the complete Crossings and Ring to delete them.
RunTrigger::~RunTrigger() = default;

bool RunTrigger::hasStart() const {
    return start_ != nullptr;
}

bool RunTrigger::starts(const float* values) {
    // Call only when hasStart() is true, since start_ is not tested. The crossing scan is not
    // stored, so the caller must write it after the kept ones.
    if (start_->crossed(values))
        return true;
    ring_->push(values);
    return false;
}

std::size_t RunTrigger::kept() const {
    return ring_->size();
}

const float* RunTrigger::keptScan(std::size_t i) const {
    return ring_->at(i);
}

void RunTrigger::release() {
    ring_->release();
}

bool RunTrigger::stops(const float* values) {
    // The stop condition knows only scans passed here, so the first of them can never be a stop
    // crossing.
    return stop_ && stop_->crossed(values);
}

void RunTrigger::gap() {
    ring_->clear();
    if (start_)
        start_->forget();
    if (stop_)
        stop_->forget();
}

} // namespace kestrova::logger
