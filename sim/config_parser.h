#pragma once

// Reads the stand-in's configuration file: one setting per line, "#" starts a comment, texts
// in double quotes with \xHH escapes for bytes. The format is described in README.md.

#include "sim_config.h"

#include <istream>
#include <string>
#include <variant>

namespace adsapi_sim {

struct ParseError {
    int line; // 0 when the file could not be read at all
    std::string reason;
};

std::variant<SimConfig, ParseError> parseConfig(std::istream& text);
std::variant<SimConfig, ParseError> readConfigFile(const std::string& path);

} // namespace adsapi_sim
