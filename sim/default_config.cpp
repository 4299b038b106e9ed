#include "default_config.h"

namespace adsapi_sim {
namespace {

// Gain codes differ from the list positions, so a caller that passes a position instead of
// the code reads the wrong range or is refused.
std::vector<GainSetting> pci1713Gains() {
    return {
        {4,
         "\xB1"
         "10 V",
         VoltageRange{-10.0, 10.0}},
        {0,
         "\xB1"
         "5 V",
         VoltageRange{-5.0, 5.0}},
        {1,
         "\xB1"
         "2.5 V",
         VoltageRange{-2.5, 2.5}},
        {2,
         "\xB1"
         "1.25 V",
         VoltageRange{-1.25, 1.25}},
        {3,
         "\xB1"
         "0.625 V",
         VoltageRange{-0.625, 0.625}},
        {16, "0-10 V", VoltageRange{0.0, 10.0}},
        {17, "0-5 V", VoltageRange{0.0, 5.0}},
        {18, "0-2.5 V", VoltageRange{0.0, 2.5}},
        {19, "0-1.25 V", VoltageRange{0.0, 1.25}},
    };
}

} // namespace

SimConfig builtInConfig() {
    SimConfig config;

    SimulatedDevice card;
    card.number = 0;
    card.name = "PCI-1713 I/O=E800H";
    card.channelCountA = 32;
    card.channelCountB = 16;
    card.gains = pci1713Gains();
    config.devices.push_back(card);

    SimulatedDevice demo;
    demo.number = 1;
    demo.name = "Advantech DEMO Board";
    demo.channelCountA = 16;
    demo.channelCountB = 8;
    demo.gains = {pci1713Gains()[0], pci1713Gains()[1]};
    config.devices.push_back(demo);

    SimulatedDevice modules;
    modules.number = 2;
    modules.name = "COM1 <ADAM-4000>";
    modules.moduleNames = {"ADAM-4017 Address=01H", "ADAM-4018 Address=02H"};
    config.devices.push_back(modules);

    return config;
}

Waveform defaultSignal(int channel) {
    // Channel 0 is a 1 V sine at 0.1 Hz; each further channel is larger, faster and shifted,
    // and stays within the widest range up to channel 31.
    return SineWave{1.0 + 0.25 * channel, 0.1 + 0.05 * channel, 0.5 * (channel % 5 - 2), 0.0};
}

} // namespace adsapi_sim
