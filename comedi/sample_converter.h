#pragma once

// Turns a channel's samples into the units of its range (volts or milliamperes), with the
// board's calibration when comedilib has one. Built once per configuration.

#include <comedilib.h>
#include <optional>

namespace adsapi_comedi {

class SampleConverter {
public:
    SampleConverter(const comedi_range& range, lsampl_t maxdata,
                    std::optional<comedi_polynomial_t> calibration);

    // A saturated sample (0 or maxdata) is only known to lie at or beyond the range's end,
    // so it reads as that end, never as NaN nor as a calibrated value past it.
    double value(lsampl_t sample) const;

private:
    comedi_range range_;
    lsampl_t maxdata_;
    std::optional<comedi_polynomial_t> calibration_;
};

} // namespace adsapi_comedi
