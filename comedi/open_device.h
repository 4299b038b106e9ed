#pragma once

// One opened comedi device and the first analog input subdevice on it. Readings use the
// setup of the last configuration; range, maxdata and calibration are looked up only when
// the channel or gain code changes.

#include "acquisition.h"
#include "acquisition_start.h"
#include "adsapi_stream.h"
#include "adsapi_symbols.h"
#include "sample_converter.h"

#include <comedilib.h>
#include <memory>
#include <optional>

namespace adsapi_comedi {

namespace abi = kestrova::adsapi;

class OpenDevice {
public:
    // The device with that number, or the code of the reason it cannot be used.
    static abi::Result open(int number, std::unique_ptr<OpenDevice>& opened);
    ~OpenDevice();
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;

    // comedilib answers the channels and ranges from what it read at the open, so each call
    // that reports on the device asks the kernel first whether it is still attached.
    abi::Result attached() const;
    abi::Result features(abi::FeatureBlock& block) const;
    // Checks the channel, the gain code and the analog reference, and keeps them with the
    // channel's range, maxdata and calibration for the readings.
    abi::Result configure(std::int16_t channel, std::int16_t gainCode);
    // One sample of the request's own channel and gain code, configured anew if they changed.
    abi::Result read(std::int16_t channel, std::int16_t gainCode, float& value);

    // A timed acquisition of the request's channel list, one at a time; the samples are
    // converted as single readings are, each entry with its own range and calibration. The
    // request has passed the kit's checks. The subdevice is locked to this handle from the
    // start to the stop (comedi_lock): another program's start and single readings are refused
    // meanwhile (CardBusy), whatever paces this one, and its own run cannot be broken into.
    abi::Result startStream(const abi::StreamRequest& request, double& scanRateSet);
    abi::Result readStream(float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                           abi::StreamReadResult& result);
    abi::Result streamInfo(abi::StreamInfo& info) const;
    abi::Result streamConversions(double& intervalSeconds, std::int32_t* places, std::int32_t count) const;
    void stopStream();

private:
    struct Setup {
        std::int16_t channel;
        std::int16_t gainCode;
        unsigned int reference;
        SampleConverter converter;
    };

    OpenDevice(comedi_t* device, unsigned int subdevice) : device_(device), subdevice_(subdevice) {}

    // The analog reference that the environment chooses, checked against the subdevice's
    // flags as the kernel reports them now.
    // The channel's range count from comedilib, and the gain code within it.
    abi::Result checkGain(unsigned int channel, std::int16_t gainCode) const;
    // The channel's range, maxdata and calibration for one range.
    abi::Result converterFor(unsigned int channel, unsigned int range, int flags,
                             std::optional<SampleConverter>& converter) const;
    abi::Result referenceAndFlags(unsigned int& reference, int& flags) const;
    // Each entry of the request checked, with its range and converter.
    abi::Result streamEntries(const abi::StreamRequest& request, int flags,
                              std::vector<StreamEntry>& entries) const;
    abi::Result lock();
    std::optional<comedi_polynomial_t> calibration(unsigned int channel, unsigned int range, int flags) const;

    comedi_t* device_;
    unsigned int subdevice_;
    std::optional<Setup> setup_;
    std::unique_ptr<Acquisition> stream_;
    bool locked_ = false;
};

} // namespace adsapi_comedi
