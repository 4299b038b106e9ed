/*
 * Answers the driver calls from a simulated device table instead of hardware. Opening a device
 * puts an OpenDevice in the handle table, and the calls that take a handle by value look it up
 * there before they judge their other arguments. Single readings and streams share the channel and
 * gain check, the choice of signal and the elapsed time, but a stream's progress is kept by an
 * Acquisition inside the OpenDevice. That acquisition lives from streamStart until streamStop or
 * the next accepted start. Injected failures are counted and decided apart from the answers, so a
 * caller asks injected() first and calls the answer only when nothing is due.
 */
#include "driver_session.h"

#include "converter.h"
#include "default_config.h"
#include "error_codes.h"
#include "error_text.h"
#include "stream_checks.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace adsapi_sim {
namespace {

// The name is cut to the size of its field. One that fills the field exactly gets no terminating
// NUL, so a reader must stop at the field's size.
void fillEntry(abi::DeviceListEntry& entry, std::int32_t number, const std::string& name,
               std::int16_t subDevices) {
    // Clearing the whole entry first gives a shorter name its terminating NUL and leaves no stale
    // caller bytes in the remaining fields.
    std::memset(&entry, 0, sizeof entry);
    entry.deviceNumber = number;
    std::memcpy(entry.deviceName, name.data(), std::min<std::size_t>(name.size(), sizeof entry.deviceName));
    entry.subDeviceCount = subDevices;
}

// Fills `wanted` entries from the front, those past `available` with zeros; returns how many
// real entries were written.
template <typename Fill>
std::int16_t fillList(abi::DeviceListEntry* list, int wanted, int available, Fill fill) {
    // Runs to `wanted`, not to the smaller of the two, so that the surplus entries are cleared.
    // `fill` is called only for indices below `available`, which lets the callers index their
    // tables without a check of their own.
    for (int i = 0; i < wanted; ++i) {
        if (i < available)
            fill(list[i], i);
        else
            std::memset(&list[i], 0, sizeof list[i]);
    }
    return static_cast<std::int16_t>(std::min(wanted, available));
}

} // namespace

// OpenDevice keeps pointers into config_.devices, so that vector must not grow, shrink or be
// replaced while a handle is open.
DriverSession::DriverSession(SimConfig config) : config_(std::move(config)) {}

// The session has an empty device table. The fault set here makes injected() answer
// ConfigurationError for each operation, and getErrorMessage gives the reason as that code's text.
DriverSession DriverSession::broken(std::string reason) {
    DriverSession session{SimConfig{}};
    session.configurationFault_ = std::move(reason);
    return session;
}

// An empty result means that the real answer should run. With firstCall 3, the third call alone
// fails; with andLaterCalls set, the third and the ones after it do. When several failures match
// the same call, the first in the configuration's order decides.
std::optional<abi::Result> DriverSession::injected(const std::string& operation) {
    // A new map entry starts at 0, so the first call counts as 1, the base that firstCall uses.
    // Counting comes before the tests, so a call that fails still moves the count on.
    const int call = ++calls_[operation];
    if (configurationFault_)
        return ConfigurationError;
    for (const InjectedFailure& failure : config_.failures) {
        if (failure.operation == operation &&
            (call == failure.firstCall || (failure.andLaterCalls && call > failure.firstCall)))
            return failure.code;
    }
    return std::nullopt;
}

// Looks up by the device's own number, not by its place in the table. If two devices share a
// number, the first is found.
const SimulatedDevice* DriverSession::findDevice(std::int32_t number) const {
    const auto found = std::ranges::find(config_.devices, number, &SimulatedDevice::number);
    return found == config_.devices.end() ? nullptr : &*found;
}

DriverSession::OpenDevice* DriverSession::findOpen(abi::Handle handle) {
    return open_.find(handle);
}

// Tests the channel before the gain, so a request wrong in both answers InvalidChannel. Success
// also promises callers that a search of the gains for this code finds an entry, and they
// dereference that search without testing it again.
abi::Result DriverSession::checkChannelAndGain(const OpenDevice& open, std::int16_t channel,
                                               std::int16_t gainCode) const {
    // channelCount() is the larger of the two counts: with 32 and 16, channels 0 to 31 pass. A
    // device with no channels refuses them all.
    if (channel < 0 || channel >= open.device->channelCount())
        return InvalidChannel;
    if (std::ranges::find(open.device->gains, gainCode, &GainSetting::code) == open.device->gains.end())
        return InvalidGainCode;
    return Success;
}

// The channel's own signal wins, then the device's signal for the other channels, then the
// built-in one.
Waveform DriverSession::signalOf(const SimulatedDevice& device, std::int16_t channel) {
    if (const auto own = device.channelSignals.find(channel); own != device.channelSignals.end())
        return own->second;
    return device.otherChannelsSignal.value_or(defaultSignal(channel));
}

// With secondsPerReading set, time advances by readings instead of by the clock, so runs repeat
// exactly: at 0.5 s per reading, after 3 readings the signal stands at 1.5 s. The count belongs to
// the handle and covers its channels together.
double DriverSession::elapsedSeconds(const OpenDevice& open) const {
    if (config_.secondsPerReading)
        return *config_.secondsPerReading * static_cast<double>(open.readings);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - open.openedAt).count();
}

abi::Result DriverSession::deviceGetList(abi::DeviceListEntry* list, std::int16_t maxEntries,
                                         std::int16_t* entriesWritten) {
    if (!list || !entriesWritten)
        return NullAddress;
    if (maxEntries < 1)
        return InvalidEntryCount;
    // With 3 devices in the table, a reported count of 5 and room for 10, five entries are
    // written, two of them zeros, and the caller is told 3. With room for 2, two are written and
    // reported.
    const int devices = static_cast<int>(config_.devices.size());
    // Entries up to the reported count exist for the caller, even past the table: zeros there.
    const int wanted = std::min<int>(maxEntries, std::max<int>(devices, config_.deviceCount()));
    *entriesWritten = fillList(list, wanted, devices, [&](abi::DeviceListEntry& entry, int i) {
        const SimulatedDevice& device = config_.devices[i];
        fillEntry(entry, device.number, device.name, device.subDevices());
    });
    return Success;
}

// This is the reported count, which the configuration may set apart from the table's real size.
abi::Result DriverSession::deviceGetNumOfList(std::int16_t* deviceCount) {
    if (!deviceCount)
        return NullAddress;
    *deviceCount = config_.deviceCount();
    return Success;
}

abi::Result DriverSession::deviceGetSubList(std::int32_t deviceNumber, abi::DeviceListEntry* list,
                                            std::int16_t maxEntries, std::int16_t* entriesWritten) {
    if (!list || !entriesWritten)
        return NullAddress;
    if (maxEntries < 1)
        return InvalidEntryCount;
    const SimulatedDevice* device = findDevice(deviceNumber);
    if (!device)
        return InvalidDeviceNumber;
    const int modules = static_cast<int>(device->moduleNames.size());
    const int wanted = std::min<int>(maxEntries, std::max<int>(modules, device->subDevices()));
    *entriesWritten = fillList(list, wanted, modules, [&](abi::DeviceListEntry& entry, int i) {
        // Module numbers are built from the board's: the modules of device 2 are 2001, 2002 and so
        // on. Modules have no sub-devices of their own, hence the 0.
        fillEntry(entry, deviceNumber * 1000 + i + 1, device->moduleNames[i], 0);
    });
    return Success;
}

// An already open device is not refused here: each open gets an OpenDevice with its own start
// time, reading count, channel gains and acquisition.
abi::Result DriverSession::deviceOpen(std::int32_t deviceNumber, abi::Handle* handle) {
    if (!handle)
        return NullAddress;
    const SimulatedDevice* device = findDevice(deviceNumber);
    if (!device)
        return InvalidDeviceNumber;
    *handle = open_.add(std::make_unique<OpenDevice>(
        OpenDevice{device, std::chrono::steady_clock::now(), 0, {}, std::nullopt, {}}));
    return Success;
}

abi::Result DriverSession::deviceGetFeatures(abi::Handle handle, abi::FeatureRequest* request) {
    const OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    if (!request || !request->buffer)
        return NullAddress;
    // The request's size field is left 0 by the program, so the block is filled whole.
    abi::FeatureBlock block{};
    const SimulatedDevice& device = *open->device;
    block.channelCountA = device.channelCountA;
    block.channelCountB = device.channelCountB;
    // The reported count may differ from the number of gains listed below, if the configuration
    // sets it so.
    block.gainCount = device.gainCount();
    // The copies rely on the limits stated in the configuration types: at most 16 gains, with
    // labels of at most 16 bytes. A shorter label is followed by the zeros of the cleared block.
    for (std::size_t i = 0; i < device.gains.size(); ++i) {
        block.gainList[i].gainCode = device.gains[i].code;
        std::memcpy(block.gainList[i].label, device.gains[i].label.data(), device.gains[i].label.size());
    }
    std::memcpy(request->buffer, &block, sizeof block);
    return Success;
}

abi::Result DriverSession::aiGetConfig(abi::Handle handle, abi::AiConfigRequest* request) {
    const OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    if (!request || !request->buffer)
        return NullAddress;
    // The block holds each channel's gain code as a 16-bit value; unset channels use the first gain.
    abi::AiConfigBlock block{};
    const SimulatedDevice& device = *open->device;
    const std::int16_t firstGain = device.gains.empty() ? 0 : device.gains.front().code;
    const int slots = static_cast<int>(sizeof block.data / sizeof(std::int16_t));
    // Stops at the block's capacity when the device has more channels than it has slots. Slots
    // past the last channel stay 0.
    for (int channel = 0; channel < std::min(device.channelCount(), slots); ++channel) {
        const auto set = open->channelGains.find(channel);
        const std::int16_t gain = set == open->channelGains.end() ? firstGain : set->second;
        // Each code goes to its channel's two-byte slot: channel 3 starts at offset 6.
        std::memcpy(block.data + channel * sizeof gain, &gain, sizeof gain);
    }
    std::memcpy(request->buffer, &block, sizeof block);
    return Success;
}

// The stored code is only what aiGetConfig reports back. A voltage reading or a stream uses the
// gain code in its own request.
abi::Result DriverSession::aiConfig(abi::Handle handle, abi::ChannelGainSelection* selection) {
    OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    if (!selection)
        return NullAddress;
    // Success has to be zero for this test: a nonzero result is a refusal and is passed on
    // unchanged.
    if (const abi::Result refused = checkChannelAndGain(*open, selection->channel, selection->gainCode))
        return refused;
    open->channelGains[selection->channel] = selection->gainCode;
    return Success;
}

abi::Result DriverSession::aiVoltageIn(abi::Handle handle, abi::VoltageReadRequest* request) {
    OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    if (!request || !request->voltage)
        return NullAddress;
    if (const abi::Result refused = checkChannelAndGain(*open, request->channel, request->gainCode))
        return refused;

    const SimulatedDevice& device = *open->device;
    // The signal is sampled before the reading is counted, so with a fixed step the first reading
    // is taken at 0 s and the second one step later.
    const double volts = sampleAt(signalOf(device, request->channel), elapsedSeconds(*open));
    const GainSetting& gain = *std::ranges::find(device.gains, request->gainCode, &GainSetting::code);
    *request->voltage =
        gain.range ? convert(volts, *gain.range, device.resolutionBits) : static_cast<float>(volts);
    // Only a reading that passed its checks gets here, so refused calls do not move the simulated
    // time.
    ++open->readings;
    return Success;
}

abi::Result DriverSession::deviceClose(abi::Handle* handle) {
    if (!handle)
        return NullAddress;
    // The caller's variable keeps the old value, as the program expects of the driver.
    return open_.remove(*handle) ? Success : InvalidHandle;
}

abi::Result DriverSession::getErrorMessage(abi::Result code, char* message) {
    if (!message)
        return NullAddress;
    std::string text;
    // A broken configuration's reason comes before the configured messages, and those come before
    // the standard texts, so a configuration can reword other codes.
    if (code == ConfigurationError && configurationFault_)
        text = *configurationFault_;
    else if (const auto configured = config_.messages.find(code); configured != config_.messages.end())
        text = configured->second;
    else
        text = standardMessage(code);
    adsapi_kit::copyErrorText(text, message);
    return Success;
}

abi::Result DriverSession::streamGetVersion(std::int32_t* version) {
    if (!version)
        return NullAddress;
    *version = abi::StreamInterfaceVersion;
    return Success;
}

// Reads channelCount entries without testing the count or the list, so the kit's checkStreamStart
// must have accepted the request first.
abi::Result DriverSession::checkStreamRequest(const OpenDevice& open,
                                              const abi::StreamRequest& request) const {
    for (std::int32_t i = 0; i < request.channelCount; ++i) {
        if (const abi::Result refused =
                checkChannelAndGain(open, request.channels[i].channel, request.channels[i].gainCode))
            return refused;
    }
    if (!pacerDivisor(request.scanRate, request.channelCount))
        return InvalidScanRate;
    // A finished acquisition does not block a new start, even if streamStop was never called for
    // it.
    if (open.acquisition && !open.acquisition->finished())
        return AcquisitionRunning;
    return Success;
}

abi::Result DriverSession::streamStart(abi::Handle handle, const abi::StreamRequest* request,
                                       double* scanRateSet) {
    OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    if (const abi::Result refused = adsapi_kit::checkStreamStart(request, scanRateSet))
        return refused;
    if (const abi::Result refused = checkStreamRequest(*open, *request))
        return refused;

    const SimulatedDevice& device = *open->device;
    // The divisor can be dereferenced because checkStreamRequest has just obtained one for the
    // same rate and channel count. elapsedSeconds is the same time that aiVoltageIn samples at, so
    // stream and single readings share one time scale.
    AcquisitionSetup setup{{},
                           *pacerDivisor(request->scanRate, request->channelCount),
                           request->scanCount,
                           elapsedSeconds(*open),
                           1,
                           config_.forcedOverruns};
    for (std::int32_t i = 0; i < request->channelCount; ++i) {
        const abi::StreamChannel& entry = request->channels[i];
        const GainSetting& gain = *std::ranges::find(device.gains, entry.gainCode, &GainSetting::code);
        // A gain without a range passes the signal as it is, as DRV_AIVoltageIn does.
        const VoltageRange unbounded{-std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::infinity()};
        setup.channels.push_back(
            {signalOf(device, entry.channel),
             gain.range ? Quantiser(*gain.range, device.resolutionBits) : Quantiser(unbounded, 0)});
    }
    // The buffer is configured in samples but kept in whole scans: 1048576 samples for 3 channels
    // give 349525 scans. The lower bound of 1 covers a buffer smaller than a single scan.
    setup.bufferScans = std::max<std::int64_t>(1, config_.streamBufferSamples / request->channelCount);
    open->acquisition.emplace(std::move(setup));
    // streamCollect and nextArrival both measure from this moment, so it must be set with each new
    // acquisition.
    open->acquisitionStart = std::chrono::steady_clock::now();
    *scanRateSet = open->acquisition->scanRate();
    return Success;
}

// Does not wait itself: the timeout is only checked here. A caller that wants to wait can use
// nextArrival and then streamCollect.
abi::Result DriverSession::streamRead(abi::Handle handle, float* values, std::int32_t maxScans,
                                      std::int32_t timeoutMs, abi::StreamReadResult* result) {
    if (!findOpen(handle))
        return InvalidHandle;
    if (const abi::Result refused = adsapi_kit::checkStreamRead(values, maxScans, timeoutMs, result))
        return refused;
    *result = abi::StreamReadResult{0, 0, 0};
    return streamCollect(handle, values, maxScans, result);
}

abi::Result DriverSession::streamCollect(abi::Handle handle, float* values, std::int32_t maxScans,
                                         abi::StreamReadResult* result) {
    // The handle is looked up afresh because the device may have been closed, or its stream
    // stopped, during a wait between two collects.
    OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    if (!open->acquisition)
        return NoAcquisition;
    // Arrival follows the real clock even when secondsPerReading is set; that setting affects only
    // the signal's time at the start.
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - open->acquisitionStart).count();
    const Collected collected = open->acquisition->collect(elapsed, values, maxScans);
    // scansRead and finished describe this collect alone, while scansLost adds up. If a first
    // collect loses 5 scans and reads none and a second reads 10, the result says 10 read and 5
    // lost.
    result->scansRead = collected.scans;
    result->scansLost += collected.lost;
    result->finished = collected.finished ? 1 : 0;
    return Success;
}

std::optional<std::chrono::steady_clock::time_point> DriverSession::nextArrival(abi::Handle handle) {
    const OpenDevice* open = findOpen(handle);
    if (!open || !open->acquisition)
        return std::nullopt;
    // The acquisition gives the arrival in seconds from its start, which is turned into a point on
    // the same clock that streamCollect reads.
    return open->acquisitionStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(open->acquisition->nextArrival()));
}

abi::Result DriverSession::streamGetInfo(abi::Handle handle, abi::StreamInfo* info) {
    const OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    if (!info)
        return NullAddress;
    // A finished acquisition still answers here, since it stays in place until it is stopped or
    // replaced.
    if (!open->acquisition)
        return NoAcquisition;
    // The stand-in's pacer converts exactly the list and hands each scan on as it arrives.
    *info = {abi::DeviceClockPacing, open->acquisition->channelCount(), 0.0};
    return Success;
}

abi::Result DriverSession::streamGetConversions(abi::Handle handle, double* intervalSeconds,
                                                std::int32_t* places, std::int32_t count) {
    const OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    if (!intervalSeconds || !places)
        return NullAddress;
    if (!open->acquisition)
        return NoAcquisition;
    // `places` is written for `count` entries, so the caller's count must match the channel list
    // exactly, not merely cover it. For 3 channels the places are 0, 1 and 2.
    if (count != open->acquisition->channelCount())
        return InvalidStreamArgument;
    // Unlike a card's multiplexer, the stand-in takes every channel of a scan at one instant.
    *intervalSeconds = 0.0;
    for (std::int32_t i = 0; i < count; ++i)
        places[i] = i;
    return Success;
}

// Scans not yet collected are dropped, and a later read answers NoAcquisition. Stopping when
// nothing runs also succeeds.
abi::Result DriverSession::streamStop(abi::Handle handle) {
    OpenDevice* open = findOpen(handle);
    if (!open)
        return InvalidHandle;
    open->acquisition.reset();
    return Success;
}

} // namespace adsapi_sim
