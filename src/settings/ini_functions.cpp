/*
 * Settings has an empty body, so a call leaves the context and form untouched.
 */
#include "ini_functions.h"

namespace kestrova {

void Settings(AppContext&, std::int16_t, MainForm&) {}

} // namespace kestrova
