#pragma once

// Hardware-timed acquisition of a channel list: Kestrova's own extension of the driver
// library, exported beside the eleven operations. The device's clock paces the scans (or, where
// the device takes no timed command for the list, the library on the computer's clock); the
// caller only collects them. One acquisition at a time per open device handle.
//
// A library is usable for streaming when it exports the four operations KST_StreamGetVersion,
// KST_StreamStart, KST_StreamRead and KST_StreamStop, and KST_StreamGetVersion reports
// StreamInterfaceVersion. A fifth and a sixth, KST_StreamGetInfo and KST_StreamGetConversions,
// are optional: a library without the fifth paces by the device's clock and converts the
// channels asked; one without the sixth does not say when within a scan each channel is
// converted. Results are the library's own error codes, turned into text by DRV_GetErrorMessage
// like those of the other operations.

#include "adsapi_symbols.h"

#include <cstdint>

namespace kestrova::adsapi {

// Raised with every change that a caller built for the older layout could misread.
constexpr std::int32_t StreamInterfaceVersion = 1;
constexpr std::int32_t MaxStreamChannels = 256;

struct StreamChannel {
    std::int16_t channel;
    std::int16_t gainCode;
};

struct StreamRequest {
    const StreamChannel* channels; // in scan order; a channel may appear more than once
    std::int32_t channelCount;     // 1 to MaxStreamChannels
    std::int32_t reserved;         // 0
    double scanRate;               // scans per second asked for, above 0
    std::int64_t scanCount;        // scans in the run, lost ones included; 0: until stopped
};

struct StreamReadResult {
    std::int32_t scansRead; // whole scans written to the caller's buffer
    std::int32_t finished;  // 1: a counted run has delivered its last scan; nothing follows
    // Scans that an overrun lost right before the first scan of this read. The library starts
    // the acquisition again by itself, so a read never spans a gap and the scans after it keep
    // their place on the device's time line (scan number / rate). A read may report lost scans
    // and read none (the first scan after the gap had not yet arrived): they lie before the next
    // scan read. A counted run's lost scans are among its scanCount.
    std::int64_t scansLost;
};

// What paces the scans of a running acquisition.
enum StreamPacing : std::int32_t {
    DeviceClockPacing = 0,   // the device's own timer: no scan is late
    ComputerClockPacing = 1, // the library starts each scan on the computer's clock
};

struct StreamInfo {
    std::int32_t pacing;             // a StreamPacing
    std::int32_t conversionsPerScan; // the channels the device converts for one scan, asked or not
    // The longest from a scan's time (scan number / rate) until a read can take it: its
    // conversions one after another, and a FIFO that wakes the reader only when half full. The
    // caller looks for each scan then, not sooner; 0 when each scan is handed on at its time.
    double longestHoldSeconds;
};

// The interval a library reports for conversions that follow each other at times no timer sets
// (the computer reading one channel after another).
constexpr double UntimedConversions = -1.0;

static_assert(sizeof(StreamChannel) == 4);
static_assert(sizeof(StreamReadResult) == 16);
static_assert(sizeof(StreamInfo) == 16);

// The function types of the streaming operations, made from their list in adsapi_operations.h:
// - StreamGetVersionFn writes StreamInterfaceVersion as this library knows it.
// - StreamStartFn starts an acquisition on an open device. *scanRateSet receives the rate the
//   device really runs at (its timer's nearest step); the library never runs at another one
//   silently.
// - StreamReadFn copies the scans that have arrived, at most maxScans of them, waiting at most
//   timeoutMs (0: not at all) for the first. Values are volts, one float per channel in request
//   order, scan after scan. A read that finds none returns success with scansRead 0; a read
//   without a started acquisition (never started, or stopped) is an error.
// - StreamStopFn ends the acquisition; stopping a device that runs none is not an error.
// - StreamGetInfoFn says how the acquisition started on the handle runs; an error without one.
// - StreamGetConversionsFn says when within a scan the acquisition started on the handle
//   converts each channel: the device converts a scan's channels one after another,
//   *intervalSeconds apart, the first at the scan's own time (0: all at that one instant;
//   UntimedConversions: at no fixed times), and places[i] receives the conversion (0 the first)
//   that gives channel i of the request. `count` is the request's channel count; an error
//   without an acquisition or for another count.
KESTROVA_ADSAPI_STREAM_ANSWERS(KESTROVA_ADSAPI_RESULT_FUNCTION)

} // namespace kestrova::adsapi
