#pragma once

// The configuration used when no file is named: one board of each kind the program tells
// apart, so a first run shows a measurable card, a demo board and a board with modules.

#include "sim_config.h"

namespace adsapi_sim {

SimConfig builtInConfig();

// The signal of a channel that the configuration gives none: a sine of its own per channel.
Waveform defaultSignal(int channel);

} // namespace adsapi_sim
