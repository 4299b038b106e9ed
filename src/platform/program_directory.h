#pragma once

#include <QString>

namespace kestrova {

// The running executable, as the kernel names it through the link `executableLink`, its bytes
// kept (file_names). Empty when it cannot be found.
QString executableFile(const char* executableLink = "/proc/self/exe");

// The folder that holds that executable, without a final separator except at the root. Empty
// when it cannot be found; nothing may then be read or written in its place.
QString programDirectory(const char* executableLink = "/proc/self/exe");

} // namespace kestrova
