#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova::testing {

struct SimGain {
    std::int16_t code;
    QByteArray label; // bytes as the driver stores them (Windows-1251)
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
    // Per-channel constant reading in volts, for tests that check logged values.
    std::optional<float> constantVoltage;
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
    SimDriver& errorMessage(std::int32_t code, const QByteArray& message);

    // Writes the files and sets the environment; call before the first driver call of the test.
    void apply();

    // One entry per driver call, in order: the operation name and its arguments.
    QStringList trace() const;
    QStringList traceOf(const QString& operation) const;

    // A plain measurable board like the PCI-1713 of the default configuration.
    static SimDevice measurableBoard(std::int32_t number = 0);

private:
    QTemporaryDir folder_;
    bool useBuiltIn_ = false;
    std::vector<SimDevice> devices_;
    std::optional<int> reportedCount_;
    struct Injection {
        QString operation;
        int call;
        std::int32_t code;
    };
    std::vector<Injection> injections_;
    std::vector<std::pair<std::int32_t, QByteArray>> messages_;
};

} // namespace kestrova::testing
