#pragma once

#include "acquisition_plan.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrova::logger {

// Where a run's file begins and ends by its conditions: at the start crossing, with up to
// --pre-trigger scans kept from before it, and at the stop crossing, the last scan written. A
// crossing is seen between two consecutive scans only: never across a gap or the start, and
// the scans before a gap are none of the start's.
class RunTrigger {
public:
    RunTrigger(const AcquisitionPlan& plan, std::int64_t preTrigger);
    ~RunTrigger();
    RunTrigger(const RunTrigger&) = delete;
    RunTrigger& operator=(const RunTrigger&) = delete;

    // Whether the file waits for a start crossing.
    bool hasStart() const;
    // A scan while the file waits: true when it is the start crossing, the scans kept before it
    // then in kept(); any other scan is kept.
    bool starts(const float* values);
    std::size_t kept() const;
    // The i-th oldest scan kept.
    const float* keptScan(std::size_t i) const;
    // The kept scans are written: their memory goes.
    void release();
    // A scan written: true when it is the stop crossing.
    bool stops(const float* values);
    // Scans were lost: no crossing spans them.
    void gap();

private:
    class Crossings;
    class Ring;
    std::unique_ptr<Crossings> start_;
    std::unique_ptr<Crossings> stop_;
    std::unique_ptr<Ring> ring_;
};

} // namespace kestrova::logger
