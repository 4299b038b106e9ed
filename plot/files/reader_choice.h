#pragma once

#include "file_reader.h"

#include <memory>
#include <string_view>

namespace kestrova::plot {

// As many first bytes as tell a file's form.
constexpr std::size_t FormBytes = 16;

// The reader of a file's form, told by its first bytes: a WAV file (RIFF or RF64) is a log of
// the WAV form, a first line that starts "kestrova-log;" (after a UTF-8 mark) a log of the CSV
// form, anything else a result file of the window program. Null while the bytes could still
// become more than one of them, unless the file is complete as it is (`whole`): it is then a
// result file.
std::unique_ptr<FileReader> readerForFile(std::string_view firstBytes, bool whole);

} // namespace kestrova::plot
