#pragma once

// The signal behind a channel: a waveform chosen by name, sampled at the seconds elapsed
// since the device was opened. Pure arithmetic, so it can be checked without the driver.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace adsapi_sim {

struct ConstantWave {
    double volts;
};

struct SineWave {
    double amplitude;
    double frequencyHz;
    double offset;
    double phaseDegrees;
};

// Rises linearly from low to high over each period, then starts again at low.
struct RampWave {
    double low;
    double high;
    double periodSeconds;
};

using Waveform = std::variant<ConstantWave, SineWave, RampWave>;

// Builds the waveform `name` ("constant", "sine", "ramp") from its parameters; on a wrong name
// or parameter list returns nothing and sets `error` to the reason.
std::optional<Waveform> makeWaveform(const std::string& name, const std::vector<double>& parameters,
                                     std::string& error);

double sampleAt(const Waveform& waveform, double seconds);

// sampleAt at start + (first + k) / rate for k from 0 to count - 1, into out[k]: the same values,
// with the waveform chosen once for all of them.
void sampleSeries(const Waveform& waveform, double start, std::int64_t first, double rate, std::size_t count,
                  double* out);

} // namespace adsapi_sim
