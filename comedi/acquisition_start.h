#pragma once

// How a channel list is recorded, from the driver's own answers: as one command for the list
// as asked; else, for a card that scans only continuous runs, as the shortest run that covers
// it, delivering the entries asked; else, where the driver takes neither (Debian 12's
// adv_pci1710 refuses any three channels), as scans paced by the computer's clock.

#include "acquisition.h"
#include "sample_converter.h"

#include <comedilib.h>
#include <memory>
#include <vector>

namespace adsapi_comedi {

struct StreamEntry {
    unsigned int channel;
    unsigned int range;
    SampleConverter converter;
};

struct StreamTarget {
    comedi_t* device;
    unsigned int subdevice;
    unsigned int channelCount;
    unsigned int reference;
    std::size_t sampleBytes;
    // The card pairs its inputs for differential readings: 0 with 1, 2 with 3, ...
    bool pairedDifferentialInputs;
};

abi::Result startAcquisition(const StreamTarget& target, const std::vector<StreamEntry>& entries,
                             double scanRate, std::int64_t scanCount, std::unique_ptr<Acquisition>& started,
                             double& scanRateSet);

} // namespace adsapi_comedi
