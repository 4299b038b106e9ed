/*
 * Turns the text of a setting into comedi's reference code and checks such a code against a
 * subdevice's flags. Both go through one table that ties name, code and flag together.
 */
#include "analog_reference.h"

#include <array>
#include <comedilib.h>
#include <string_view>

namespace adsapi_comedi {
namespace {

struct Reference {
    std::string_view name;
    unsigned int reference;
    int flag;
};

constexpr std::array<Reference, 4> references{{
    {"ground", AREF_GROUND, SDF_GROUND},
    {"common", AREF_COMMON, SDF_COMMON},
    {"differential", AREF_DIFF, SDF_DIFF},
    {"other", AREF_OTHER, SDF_OTHER},
}};

} // namespace

std::optional<unsigned int> analogReference(const char* setting) {
    if (!setting || !*setting)
        return AREF_GROUND;
    for (const Reference& known : references)
        if (known.name == setting)
            return known.reference;
    return std::nullopt;
}

bool referenceSupported(unsigned int reference, int subdeviceFlags) {
    // Repeats the flags of the table, so a reference added there has to be added here as well.
    constexpr int anyReference = SDF_GROUND | SDF_COMMON | SDF_DIFF | SDF_OTHER;
    if ((subdeviceFlags & anyReference) == 0)
        return true;
    for (const Reference& known : references)
        if (known.reference == reference)
            return (subdeviceFlags & known.flag) != 0;
    return false;
}

} // namespace adsapi_comedi
