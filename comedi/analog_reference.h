#pragma once

// The analog reference that readings use, chosen by the driver's environment variable
// ADSAPI_COMEDI_AREF: ground unless it says otherwise.

#include <optional>

namespace adsapi_comedi {

constexpr const char* ReferenceVariable = "ADSAPI_COMEDI_AREF";

// AREF_GROUND for an unset or empty setting; nothing for a name that is not one of
// "ground", "common", "differential", "other".
std::optional<unsigned int> analogReference(const char* setting);

// Whether a subdevice with these flags takes the reference. One that names none of the four
// references is not refused, as comedi leaves the check to its driver then.
bool referenceSupported(unsigned int reference, int subdeviceFlags);

} // namespace adsapi_comedi
