/*
 * Runs the analog input of one comedi device, for single readings and for at most one timed
 * acquisition at a time. Both turn raw samples into values with a SampleConverter, made from the
 * channel's range, its maxdata and a calibration if one is found. Single readings keep theirs in
 * setup_ and reuse it while channel and gain stay the same; a stream gets one for each entry. A
 * stream also needs the subdevice's lock, taken before it starts. stopStream ends the acquisition
 * before it unlocks, and the destructor ends it before the device is closed.
 */
#include "open_device.h"

#include "acquisition_start.h"
#include "analog_reference.h"
#include "device_scan.h"
#include "error_codes.h"
#include "range_label.h"
#include "scan_timing.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace adsapi_comedi {

abi::Result OpenDevice::open(int number, std::unique_ptr<OpenDevice>& opened) {
    if (number < 0 || number >= DeviceCount)
        return InvalidDeviceNumber;
    comedi_t* device = comedi_open(deviceFile(number).c_str());
    if (!device)
        return lastComediFailure();
    // The search starts at subdevice 0, so a board with several analog inputs is used through its
    // first.
    const int subdevice = comedi_find_subdevice_by_type(device, COMEDI_SUBD_AI, 0);
    if (subdevice < 0) {
        // No OpenDevice owns the device yet, so it is closed by hand here; from the reset below
        // on, the destructor does it.
        comedi_close(device);
        return NoAnalogInput;
    }
    opened.reset(new OpenDevice(device, static_cast<unsigned int>(subdevice)));
    return Success;
}

OpenDevice::~OpenDevice() {
    // The command is cancelled while the device is still open.
    stream_.reset();
    comedi_close(device_);
}

abi::Result OpenDevice::attached() const {
    // The flags serve only as a sign of life here: asking for them fails once the device is gone.
    return comedi_get_subdevice_flags(device_, subdevice_) < 0 ? lastComediFailure() : Success;
}

abi::Result OpenDevice::features(abi::FeatureBlock& block) const {
    if (const abi::Result result = attached())
        return result;
    const int channels = comedi_get_n_channels(device_, subdevice_);
    // The gain list describes the ranges of channel 0. checkGain asks for those of the channel
    // actually used, which may differ.
    const int ranges = comedi_get_n_ranges(device_, subdevice_, 0);
    if (channels < 0 || ranges < 0)
        return lastComediFailure();
    // The caller may pass a block that was never initialised, so it is reset before the fields are
    // set.
    block = abi::FeatureBlock{};
    // Capped before the cast: 40000 channels would otherwise turn into -25536.
    block.channelCountA = static_cast<std::int16_t>(std::min(channels, 0x7FFF));
    // Ranges past GainListSize are left out of the list, yet checkGain still accepts their codes,
    // as it goes by the card's own count.
    block.gainCount = static_cast<std::int16_t>(std::min(ranges, abi::GainListSize));
    for (int i = 0; i < block.gainCount; ++i) {
        const comedi_range* range = comedi_get_range(device_, subdevice_, 0, static_cast<unsigned int>(i));
        if (!range)
            return lastComediFailure();
        abi::GainEntry& entry = block.gainList[i];
        // The gain code is comedi's range index itself, so the other methods hand it to comedilib
        // without a table.
        entry.gainCode = static_cast<std::int16_t>(i);
        const std::string label = rangeLabel(*range);
        std::memcpy(entry.label, label.data(), label.size());
    }
    return Success;
}

abi::Result OpenDevice::referenceAndFlags(unsigned int& reference, int& flags) const {
    // The variable is read at each configure and each stream start. A setup already made keeps the
    // reference it was made with.
    const std::optional<unsigned int> chosen = analogReference(std::getenv(ReferenceVariable));
    if (!chosen)
        return UnknownReference;
    // The flags come from the kernel at each call: a device that went away is reported here,
    // at the start of a measurement, not only at its first reading.
    flags = comedi_get_subdevice_flags(device_, subdevice_);
    if (flags < 0)
        return lastComediFailure();
    if (!referenceSupported(*chosen, flags))
        return UnsupportedReference;
    reference = *chosen;
    return Success;
}

abi::Result OpenDevice::checkGain(unsigned int channel, std::int16_t gainCode) const {
    const int ranges = comedi_get_n_ranges(device_, subdevice_, channel);
    if (ranges < 0)
        return lastComediFailure();
    // A channel with five ranges takes the codes 0 to 4. Negative codes have to be refused here,
    // because the callers cast the code to unsigned afterwards.
    return gainCode < 0 || gainCode >= ranges ? InvalidGainCode : Success;
}

abi::Result OpenDevice::converterFor(unsigned int channel, unsigned int range, int flags,
                                     std::optional<SampleConverter>& converter) const {
    const comedi_range* span = comedi_get_range(device_, subdevice_, channel, range);
    const lsampl_t maxdata = comedi_get_maxdata(device_, subdevice_, channel);
    // comedi_get_maxdata gives 0 when it fails; otherwise it is the highest raw sample, 4095 on a
    // 12-bit channel.
    if (!span || maxdata == 0)
        return lastComediFailure();
    // A missing calibration is no failure: the converter then has only the range and maxdata to go
    // by.
    converter.emplace(*span, maxdata, calibration(channel, range, flags));
    return Success;
}

abi::Result OpenDevice::configure(std::int16_t channel, std::int16_t gainCode) {
    // A negative channel becomes a huge one, which comedilib refuses with its own text.
    const auto chan = static_cast<unsigned int>(channel);
    if (const abi::Result result = checkGain(chan, gainCode))
        return result;
    unsigned int reference = 0;
    int flags = 0;
    if (const abi::Result result = referenceAndFlags(reference, flags))
        return result;
    std::optional<SampleConverter> converter;
    if (const abi::Result result = converterFor(chan, static_cast<unsigned int>(gainCode), flags, converter))
        return result;
    // Replaced only once every check has passed, so a refused configure leaves the earlier setup
    // in place.
    setup_.emplace(Setup{channel, gainCode, reference, *converter});
    return Success;
}

std::optional<comedi_polynomial_t> OpenDevice::calibration(unsigned int channel, unsigned int range,
                                                           int flags) const {
    comedi_polynomial_t polynomial{};
    // Without this flag comedilib supplies the polynomial from the device itself, and no
    // calibration file is needed.
    if ((flags & SDF_SOFT_CALIBRATED) == 0) {
        if (comedi_get_hardcal_converter(device_, subdevice_, channel, range, COMEDI_TO_PHYSICAL,
                                         &polynomial) < 0)
            return std::nullopt;
        return polynomial;
    }
    // A soft-calibrated board has its calibration in the file that comedi_soft_calibrate wrote.
    char* path = comedi_get_default_calibration_path(device_);
    comedi_calibration_t* parsed = path ? comedi_parse_calibration_file(path) : nullptr;
    // comedilib allocates the path and leaves it to the caller to free; free accepts null too.
    std::free(path);
    if (!parsed)
        return std::nullopt;
    const bool found = comedi_get_softcal_converter(subdevice_, channel, range, COMEDI_TO_PHYSICAL, parsed,
                                                    &polynomial) == 0;
    // The polynomial holds its own coefficients, so it stays valid after the parsed file is
    // released.
    comedi_cleanup_calibration(parsed);
    return found ? std::optional(polynomial) : std::nullopt;
}

abi::Result OpenDevice::read(std::int16_t channel, std::int16_t gainCode, float& value) {
    // Readings that alternate between two channels configure anew each time, which on a
    // soft-calibrated board means parsing the calibration file for every reading.
    if (!setup_ || setup_->channel != channel || setup_->gainCode != gainCode) {
        if (const abi::Result result = configure(channel, gainCode))
            return result;
    }
    lsampl_t sample = 0;
    if (comedi_data_read(device_, subdevice_, static_cast<unsigned int>(channel),
                         static_cast<unsigned int>(gainCode), setup_->reference, &sample) < 0) {
        // Locked by another program's run (EACCES), or its command running (EBUSY).
        const int error = comedi_errno();
        // Any other error keeps comedi's number, from which messageOf gets comedi's text.
        return error == EACCES || error == EBUSY ? CardBusy : ComediError + error;
    }
    value = static_cast<float>(setup_->converter.value(sample));
    return Success;
}

abi::Result OpenDevice::startStream(const abi::StreamRequest& request, double& scanRateSet) {
    unsigned int reference = 0;
    int flags = 0;
    if (const abi::Result result = referenceAndFlags(reference, flags))
        return result;
    // A card whose interrupt the kernel could not get has no command support at all.
    if ((flags & SDF_CMD_READ) == 0)
        return NoCommands;

    // Entries and rate are checked before stream_ is touched, so a refused request does not
    // disturb what is there.
    std::vector<StreamEntry> entries;
    if (const abi::Result result = streamEntries(request, flags, entries))
        return result;
    if (!scanPeriodNs(request.scanRate))
        return InvalidScanRate;
    // A finished run need not be stopped first and makes way for the new one; one still going has
    // to be stopped by the program.
    if (stream_ && !stream_->finished())
        return AcquisitionRunning;
    stream_.reset();
    const int channels = comedi_get_n_channels(device_, subdevice_);
    if (channels < 0)
        return lastComediFailure();
    // The adv_pci1710 family (pci1710, pci1711, pci1713, ...) pairs its differential inputs.
    const std::string_view board = comedi_get_board_name(device_);
    // The sample size must match what the kernel puts into the buffer, 32-bit lsampl_t with
    // SDF_LSAMPL and 16-bit sampl_t without, or the bytes read would be split into samples at the
    // wrong places.
    const StreamTarget target{device_,
                              subdevice_,
                              static_cast<unsigned int>(channels),
                              reference,
                              (flags & SDF_LSAMPL) != 0 ? sizeof(lsampl_t) : sizeof(sampl_t),
                              board.starts_with("pci171")};
    if (const abi::Result refused = lock())
        return refused;
    const abi::Result started =
        startAcquisition(target, entries, request.scanRate, request.scanCount, stream_, scanRateSet);
    // Gives the lock back; otherwise other programs would find the card busy with nothing running.
    if (started != Success)
        stopStream();
    return started;
}

abi::Result OpenDevice::streamEntries(const abi::StreamRequest& request, int flags,
                                      std::vector<StreamEntry>& entries) const {
    // Entries keep the order of the request, and a channel named twice gets two entries, each with
    // its own range and converter.
    for (std::int32_t i = 0; i < request.channelCount; ++i) {
        const abi::StreamChannel& entry = request.channels[i];
        const auto chan = static_cast<unsigned int>(entry.channel);
        if (const abi::Result result = checkGain(chan, entry.gainCode))
            return result;
        const auto range = static_cast<unsigned int>(entry.gainCode);
        std::optional<SampleConverter> converter;
        if (const abi::Result result = converterFor(chan, range, flags, converter))
            return result;
        entries.push_back({chan, range, *converter});
    }
    return Success;
}

abi::Result OpenDevice::lock() {
    // A single reading of another program holds the subdevice for some microseconds: a start
    // that meets one tries again.
    constexpr int Tries = 5;
    // A finished run that was never stopped still holds the lock, and the loop is then skipped.
    // Otherwise five tries have four pauses of 2 ms between them, so CardBusy comes after about 8
    // ms; an error other than EBUSY ends the tries at once.
    for (int attempt = 0; !locked_ && attempt < Tries; ++attempt) {
        if (comedi_lock(device_, subdevice_) == 0)
            locked_ = true;
        else if (comedi_errno() != EBUSY)
            return lastComediFailure();
        else if (attempt + 1 < Tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return locked_ ? Success : CardBusy;
}

void OpenDevice::stopStream() {
    // Also reached after a failed start, when there may be no acquisition to drop. If the unlock
    // below fails, locked_ stays set, so a later stop tries again.
    stream_.reset();
    // comedi refuses to unlock while a command runs: only once it is cancelled.
    if (locked_ && comedi_unlock(device_, subdevice_) == 0)
        locked_ = false;
}

abi::Result OpenDevice::streamInfo(abi::StreamInfo& info) const {
    if (!stream_)
        return NoAcquisition;
    // Still answered after the run has finished, until it is stopped or replaced by a new start.
    info = stream_->info();
    return Success;
}

abi::Result OpenDevice::streamConversions(double& intervalSeconds, std::int32_t* places,
                                          std::int32_t count) const {
    if (!stream_)
        return NoAcquisition;
    const std::vector<std::size_t> placed = stream_->conversionPlaces();
    // The count must match exactly, as one number is written per place: with three places, 2 or 4
    // is refused and neither output is touched.
    if (count < 0 || static_cast<std::size_t>(count) != placed.size())
        return InvalidStreamArgument;
    intervalSeconds = stream_->conversionInterval();
    for (std::size_t i = 0; i < placed.size(); ++i)
        places[i] = static_cast<std::int32_t>(placed[i]);
    return Success;
}

abi::Result OpenDevice::readStream(float* values, std::int32_t maxScans, std::int32_t timeoutMs,
                                   abi::StreamReadResult& result) {
    if (!stream_)
        return NoAcquisition;
    // Reading on after the end is allowed: a finished CommandStream skips its wait and reports
    // finished again. The lock stays held until stopStream.
    return stream_->read(values, maxScans, timeoutMs, result);
}

} // namespace adsapi_comedi
