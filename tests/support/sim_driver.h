#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova::testing {

// A gain's input range in volts: readings are clipped to it and quantised to 12 bits of it.
struct SimRange {
    double low;
    double high;
};

struct SimGain {
    std::int16_t code;
    QByteArray label;                             // bytes as the driver stores them (Windows-1251)
    std::optional<SimRange> range = std::nullopt; // none: readings are neither clipped nor quantised
};

// The signal of one channel, or of every channel without one of its own when `channel` is
// empty: "constant" volts | "sine" amplitude frequency [offset [phase]] | "ramp" low high period.
struct SimSignal {
    std::optional<int> channel;
    QString waveform;
    std::vector<double> parameters;
};

struct SimDevice {
    std::int32_t number = 0;
    QByteArray name; // up to 50 bytes, Windows-1251; 50 bytes means no terminating NUL
    std::int16_t subDeviceCount = 0;
    std::int16_t channelCountA = 0;
    std::int16_t channelCountB = 0;
    std::vector<SimGain> gains;
    std::optional<std::int16_t> gainCount; // reported count; defaults to gains.size()
    // Modules listed by DRV_DeviceGetSubList for this device.
    std::vector<QByteArray> moduleNames;
    // Per-channel constant reading in volts, for tests that check logged values. It is read
    // exactly (clipped to the gain's range, not quantised) and overrides `signalsOf`.
    std::optional<float> constantVoltage;
    std::vector<SimSignal> signalsOf;
};

// Configures the stand-in driver for one test: writes a configuration file into a private
// folder and points the stand-in at it, together with a trace file of every call. The
// stand-in notices the new file at its next call and starts from a clean state.
class SimDriver {
public:
    SimDriver();
    ~SimDriver();

    // The stand-in's built-in configuration (no file), with tracing.
    static SimDriver builtInDefaults();

    SimDriver& devices(std::vector<SimDevice> devices);
    SimDriver& reportedDeviceCount(int count);
    // The `call`-th call (counted from 1) of `operation`, e.g. "DRV_DeviceOpen", returns `code`.
    SimDriver& failOn(const QString& operation, int call, std::int32_t code);
    // Every call of `operation` from the `call`-th on returns `code`.
    SimDriver& failFrom(const QString& operation, int call, std::int32_t code);
    SimDriver& errorMessage(std::int32_t code, const QByteArray& message);
    // Each reading of an open device advances its time by `seconds` instead of the clock.
    SimDriver& timeStep(double seconds);
    // An acquisition's buffer holds this many samples (scans times channels) before an overrun.
    SimDriver& streamBuffer(std::int64_t samples);
    // Every acquisition loses `lost` scans from its scan `firstLost` (from 0) on, as in an overrun.
    SimDriver& forceOverrun(std::int64_t firstLost, std::int64_t lost);

    // Writes the files and sets the environment; call before the first driver call of the test.
    void apply();

    // One entry per driver call, in order: the operation name and its arguments.
    QStringList trace() const;
    QStringList traceOf(const QString& operation) const;
    // The trace file's lines as written, each ending in " result=" and the call's result.
    QStringList traceLines() const;

    // A plain measurable board like the PCI-1713 of the default configuration.
    static SimDevice measurableBoard(std::int32_t number = 0);

private:
    struct BuiltIn {};
    explicit SimDriver(BuiltIn);

    QTemporaryDir folder_;
    bool useBuiltIn_ = false;
    std::vector<SimDevice> devices_;
    std::optional<int> reportedCount_;
    std::optional<double> timeStep_;
    std::optional<std::int64_t> streamBuffer_;
    std::vector<std::pair<std::int64_t, std::int64_t>> overruns_;
    struct Injection {
        QString operation;
        int call;
        bool andLater;
        std::int32_t code;
    };
    std::vector<Injection> injections_;
    std::vector<std::pair<std::int32_t, QByteArray>> messages_;
    QString tracePath_;
};

} // namespace kestrova::testing
