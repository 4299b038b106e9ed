#pragma once

// The card's analog-to-digital step: a voltage clipped to the chosen range and quantised to
// the converter's resolution, as the float the driver hands back.

namespace adsapi_sim {

struct VoltageRange;

// `bits` 0 leaves the clipped value as it is. The top code reads one step below the range's
// upper end, as a real converter's does.
float convert(double volts, const VoltageRange& range, int bits);

// The same conversion with its constants worked out once, for converting scans in bulk.
class Quantiser {
public:
    Quantiser(const VoltageRange& range, int bits);
    float operator()(double volts) const;

private:
    double low_;
    double high_;
    double steps_; // 0: not quantised
    double step_;
};

} // namespace adsapi_sim
