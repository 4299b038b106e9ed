#pragma once

#include <cstdint>

namespace kestrova {

class MainForm;
struct AppContext;

// Loads (direction 0) or saves (direction 1) the main window's place and its three fields.
void Settings(AppContext& context, std::int16_t direction, MainForm& form);

} // namespace kestrova
