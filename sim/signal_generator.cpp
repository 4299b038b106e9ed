/*
 * Turns a waveform name and its numbers into one alternative of a variant, then computes volts
 * from that alternative at given seconds. Single samples and whole series share the same visitor,
 * so their arithmetic cannot drift apart.
 */
#include "signal_generator.h"

#include <cmath>
#include <numbers>

namespace adsapi_sim {

std::optional<Waveform> makeWaveform(const std::string& name, const std::vector<double>& parameters,
                                     std::string& error) {
    const auto count = parameters.size();
    if (name == "constant") {
        if (count == 1)
            return ConstantWave{parameters[0]};
        error = "constant takes: volts";
    } else if (name == "sine") {
        // Omitted trailing parameters become zero: {5, 50} is a 5 V sine at 50 Hz with no offset
        // or phase.
        if (count >= 2 && count <= 4)
            return SineWave{parameters[0], parameters[1], count > 2 ? parameters[2] : 0.0,
                            count > 3 ? parameters[3] : 0.0};
        error = "sine takes: amplitude frequency [offset [phase]]";
    } else if (name == "ramp") {
        // The sampler divides by the period, so zero must be refused here; the comparison also
        // rejects NaN.
        if (count == 3 && parameters[2] > 0)
            return RampWave{parameters[0], parameters[1], parameters[2]};
        error = "ramp takes: low high period (period above 0)";
    } else {
        error = "unknown waveform '" + name + "'";
    }
    return std::nullopt;
}

namespace {

struct Sampler {
    double seconds;

    double operator()(const ConstantWave& wave) const { return wave.volts; }
    double operator()(const SineWave& wave) const {
        const double phase = wave.phaseDegrees * std::numbers::pi / 180.0;
        return wave.offset +
               wave.amplitude * std::sin(2.0 * std::numbers::pi * wave.frequencyHz * seconds + phase);
    }
    double operator()(const RampWave& wave) const {
        const double cycles = seconds / wave.periodSeconds;
        // The fraction of the current cycle scales the span: from 0 to 10 V with period 4, 5 s is
        // 1.25 cycles, giving 2.5 V.
        return wave.low + (wave.high - wave.low) * (cycles - std::floor(cycles));
    }
};

} // namespace

double sampleAt(const Waveform& waveform, double seconds) {
    return std::visit(Sampler{seconds}, waveform);
}

void sampleSeries(const Waveform& waveform, double start, std::int64_t first, double rate, std::size_t count,
                  double* out) {
    std::visit(
        [&](const auto& wave) {
            for (std::size_t k = 0; k < count; ++k) {
                // Each time comes from the scan index, not a running sum, so rounding errors do
                // not build up over long runs.
                const double seconds =
                    start + static_cast<double>(first + static_cast<std::int64_t>(k)) / rate;
                out[k] = Sampler{seconds}(wave);
            }
        },
        waveform);
}

} // namespace adsapi_sim
