#pragma once

#include <QString>

namespace kestrova {

// A short text for an errno, for the user's eyes: Russian for the errors a file or an output
// usually meets, including the refusals of whole_file::replace, the system's text otherwise.
QString errorText(int error);

} // namespace kestrova
