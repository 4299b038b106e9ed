/*
 * Each call on an open device looks up its handle first, then checks the pointers, and only then
 * reaches the OpenDevice, so a bad handle is reported before a null address. deviceOpen puts a
 * device into the table that those lookups search and deviceClose takes it out, so a program has
 * to open a device before it reads or streams. The list calls need no handle and scan the devices
 * themselves. Results are codes, and any that is not zero ends the call at once.
 */
#include "driver_session.h"

#include "device_scan.h"
#include "error_codes.h"
#include "error_text.h"
#include "stream_checks.h"

#include <algorithm>
#include <cstring>

namespace adsapi_comedi {
namespace {

// A list without a device is an error whose text says what to check: the user learns at
// start-up why the list would be empty.
abi::Result listDevices(std::vector<ListedDevice>& devices) {
    // Nothing is kept between calls: the count from deviceGetNumOfList and the entries from a
    // later deviceGetList come from two scans, and differ if a device came or went in between.
    DeviceScan scan = scanDevices();
    if (const abi::Result result = listResult(scan))
        return result;
    // The list is moved out only after listResult has looked at the scan, which needs it whole.
    devices = std::move(scan.devices);
    return Success;
}

} // namespace

abi::Result DriverSession::deviceGetList(abi::DeviceListEntry* list, std::int16_t maxEntries,
                                         std::int16_t* entriesWritten) {
    if (!list || !entriesWritten)
        return NullAddress;
    // This must come before the cast to size_t below: -1 would become a huge limit there and the
    // loop could write past the caller's array.
    if (maxEntries < 1)
        return InvalidEntryCount;
    std::vector<ListedDevice> devices;
    if (const abi::Result result = listDevices(devices))
        return result;
    // A list too short for the devices is no error: with three devices and maxEntries 2, two
    // entries are written and entriesWritten is 2.
    const std::size_t count = std::min(devices.size(), static_cast<std::size_t>(maxEntries));
    for (std::size_t i = 0; i < count; ++i) {
        // The entry starts zeroed, so the bytes after a shorter name are NUL.
        abi::DeviceListEntry entry{};
        entry.deviceNumber = devices[i].number;
        // Cut to the field; a name of exactly 50 bytes has no NUL, as the field allows.
        const std::string& name = devices[i].name;
        std::memcpy(entry.deviceName, name.data(), std::min(name.size(), sizeof entry.deviceName));
        list[i] = entry;
    }
    *entriesWritten = static_cast<std::int16_t>(count);
    return Success;
}

abi::Result DriverSession::deviceGetNumOfList(std::int16_t* deviceCount) {
    if (!deviceCount)
        return NullAddress;
    // The count is not cut to any limit of the caller's, so it can serve to size the array for
    // deviceGetList.
    std::vector<ListedDevice> devices;
    if (const abi::Result result = listDevices(devices))
        return result;
    *deviceCount = static_cast<std::int16_t>(devices.size());
    return Success;
}

abi::Result DriverSession::deviceGetSubList(std::int32_t, abi::DeviceListEntry*, std::int16_t,
                                            std::int16_t*) {
    // The arguments are not looked at, so even null pointers get this answer.
    return NoModules;
}

abi::Result DriverSession::deviceOpen(std::int32_t deviceNumber, abi::Handle* handle) {
    if (!handle)
        return NullAddress;
    // The unique_ptr owns the device until the table takes it over; a failed open leaves the
    // caller's handle as it was.
    std::unique_ptr<OpenDevice> device;
    if (const abi::Result result = OpenDevice::open(deviceNumber, device))
        return result;
    *handle = open_.add(std::move(device));
    return Success;
}

abi::Result DriverSession::deviceGetFeatures(abi::Handle handle, abi::FeatureRequest* request) {
    OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    if (!request || !request->buffer)
        return NullAddress;
    // Filled here and copied only when complete, so a failure halfway through the ranges leaves
    // the caller's buffer untouched.
    abi::FeatureBlock block;
    if (const abi::Result result = device->features(block))
        return result;
    std::memcpy(request->buffer, &block, sizeof block);
    return Success;
}

abi::Result DriverSession::aiGetConfig(abi::Handle handle, abi::AiConfigRequest* request) {
    const OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    if (!request)
        return NullAddress;
    return device->attached();
}

abi::Result DriverSession::aiConfig(abi::Handle handle, abi::ChannelGainSelection* selection) {
    OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    if (!selection)
        return NullAddress;
    // The device keeps this setup for the readings that follow. Calling it first is optional, as
    // OpenDevice::read configures itself when channel or gain differ.
    return device->configure(selection->channel, selection->gainCode);
}

abi::Result DriverSession::aiVoltageIn(abi::Handle handle, abi::VoltageReadRequest* request) {
    OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    if (!request || !request->voltage)
        return NullAddress;
    return device->read(request->channel, request->gainCode, *request->voltage);
}

abi::Result DriverSession::deviceClose(abi::Handle* handle) {
    if (!handle)
        return NullAddress;
    return open_.remove(*handle) ? Success : InvalidHandle;
}

abi::Result DriverSession::getErrorMessage(abi::Result code, char* message) {
    if (!message)
        return NullAddress;
    // An unknown code succeeds too, since messageOf has a text for it.
    adsapi_kit::copyErrorText(messageOf(code), message);
    return Success;
}

abi::Result DriverSession::streamGetVersion(std::int32_t* version) {
    if (!version)
        return NullAddress;
    *version = abi::StreamInterfaceVersion;
    return Success;
}

abi::Result DriverSession::streamStart(abi::Handle handle, const abi::StreamRequest* request,
                                       double* scanRateSet) {
    OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    if (const abi::Result refused = adsapi_kit::checkStreamStart(request, scanRateSet))
        return refused;
    // startStream takes references, so both pointers have to pass the check before they are
    // dereferenced here.
    return device->startStream(*request, *scanRateSet);
}

abi::Result DriverSession::streamRead(abi::Handle handle, float* values, std::int32_t maxScans,
                                      std::int32_t timeoutMs, abi::StreamReadResult* result) {
    OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    if (const abi::Result refused = adsapi_kit::checkStreamRead(values, maxScans, timeoutMs, result))
        return refused;
    *result = abi::StreamReadResult{0, 0, 0};
    // The counts must start from zero at each call: a CommandStream adds to scansLost after an
    // overrun and leaves scansRead alone when nothing arrives in time.
    return device->readStream(values, maxScans, timeoutMs, *result);
}

abi::Result DriverSession::streamStop(abi::Handle handle) {
    OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    // Stopping without a run does nothing and is a Success as well.
    device->stopStream();
    return Success;
}

abi::Result DriverSession::streamGetInfo(abi::Handle handle, abi::StreamInfo* info) {
    const OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    if (!info)
        return NullAddress;
    return device->streamInfo(*info);
}

abi::Result DriverSession::streamGetConversions(abi::Handle handle, double* intervalSeconds,
                                                std::int32_t* places, std::int32_t count) {
    const OpenDevice* device = findOpen(handle);
    if (!device)
        return InvalidHandle;
    if (!intervalSeconds || !places)
        return NullAddress;
    // The count goes along unchecked, as only the device knows how many places its run has.
    return device->streamConversions(*intervalSeconds, places, count);
}

} // namespace adsapi_comedi
