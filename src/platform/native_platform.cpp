/*
 * Builds the real services and hands out references to them through one Platform.
 */
#include "native_platform.h"

#include "program_directory.h"

namespace kestrova {

// Initialisation follows declaration order, so programDirectory_ must stay declared before
// libraries_ and platform_.
NativePlatform::NativePlatform()
    : programDirectory_(programDirectory()),
      libraries_(programDirectory_), platform_{messages_,        files_,
                                               libraries_,       shell_,
                                               profiles_,        printers_,
                                               resultOutput_,    RegionalFormat::fromSystemLocale(),
                                               programDirectory_} {}

} // namespace kestrova
