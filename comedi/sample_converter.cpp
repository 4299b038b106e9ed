#include "sample_converter.h"

namespace adsapi_comedi {

SampleConverter::SampleConverter(const comedi_range& range, lsampl_t maxdata,
                                 std::optional<comedi_polynomial_t> calibration)
    : range_(range), maxdata_(maxdata), calibration_(calibration) {}

double SampleConverter::value(lsampl_t sample) const {
    if (sample == 0)
        return range_.min;
    if (sample >= maxdata_)
        return range_.max;
    if (calibration_)
        return comedi_to_physical(sample, &*calibration_);
    // comedi_to_phys takes the range by a non-const pointer but only reads it.
    comedi_range range = range_;
    return comedi_to_phys(sample, &range, maxdata_);
}

} // namespace adsapi_comedi
