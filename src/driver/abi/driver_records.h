#pragma once

// The records exchanged with the driver library adsapi32, field by field. The layout is the
// driver's, so the same header serves the program and the stand-in driver. Address fields are
// pointer-sized: on a 32-bit target every record matches the driver's layout byte for byte;
// on a 64-bit target only the records that hold addresses grow.

#include <cstddef>
#include <cstdint>

namespace kestrova::adsapi {

constexpr int DeviceNameSize = 50;
constexpr int GainLabelSize = 16;
constexpr int GainListSize = 16;
constexpr int ErrorMessageSize = 80;

struct DeviceListEntry {
    std::int32_t deviceNumber;
    char deviceName[DeviceNameSize];
    std::int16_t subDeviceCount;
};

struct GainEntry {
    std::int16_t gainCode;
    char reserved[10];
    char label[GainLabelSize];
};

// Only the channel counts and the gain list are read; the rest belongs to the driver.
struct FeatureBlock {
    char reserved0[28];
    std::int16_t channelCountA;
    std::int16_t channelCountB;
    char reserved1[20];
    std::int16_t gainCount;
    char reserved2[2];
    GainEntry gainList[GainListSize];
    char reserved3[20];
};

struct AiConfigBlock {
    char data[300];
};

// FeatureRequest and AiConfigRequest: the buffer the driver fills, and its size, never set.
struct BufferRequest {
    void* buffer;
    std::int32_t bufferSize;
};
using FeatureRequest = BufferRequest;
using AiConfigRequest = BufferRequest;

struct ChannelGainSelection {
    std::int16_t channel;
    std::int16_t gainCode;
};

struct VoltageReadRequest {
    std::int16_t channel;
    std::int16_t gainCode;
    std::int16_t triggerMode;
    std::int16_t padding;
    float* voltage;
};

static_assert(offsetof(DeviceListEntry, deviceNumber) == 0);
static_assert(offsetof(DeviceListEntry, deviceName) == 4);
static_assert(offsetof(DeviceListEntry, subDeviceCount) == 54);
static_assert(sizeof(DeviceListEntry) == 56);

static_assert(offsetof(GainEntry, gainCode) == 0);
static_assert(offsetof(GainEntry, label) == 12);
static_assert(sizeof(GainEntry) == 28);

static_assert(offsetof(FeatureBlock, channelCountA) == 28);
static_assert(offsetof(FeatureBlock, channelCountB) == 30);
static_assert(offsetof(FeatureBlock, gainCount) == 52);
static_assert(offsetof(FeatureBlock, gainList) == 56);
static_assert(sizeof(FeatureBlock::gainList) == 448);
static_assert(sizeof(FeatureBlock) == 524);

static_assert(sizeof(AiConfigBlock) == 300);

static_assert(offsetof(ChannelGainSelection, channel) == 0);
static_assert(offsetof(ChannelGainSelection, gainCode) == 2);
static_assert(sizeof(ChannelGainSelection) == 4);

static_assert(offsetof(BufferRequest, buffer) == 0);
static_assert(offsetof(BufferRequest, bufferSize) == sizeof(void*));
static_assert(offsetof(VoltageReadRequest, channel) == 0);
static_assert(offsetof(VoltageReadRequest, gainCode) == 2);
static_assert(offsetof(VoltageReadRequest, triggerMode) == 4);
static_assert(offsetof(VoltageReadRequest, voltage) == 8);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(BufferRequest) == 8);
static_assert(sizeof(VoltageReadRequest) == 12);
#endif

} // namespace kestrova::adsapi
