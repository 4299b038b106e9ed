/*
 * The click handler does nothing, and TestStr answers false for any two texts.
 */
#include "device_selection.h"

namespace kestrova {

void DeviceSelection::lstDevice_Click() {}

bool DeviceSelection::TestStr(const QString&, const QString&) {
    return false;
}

} // namespace kestrova
