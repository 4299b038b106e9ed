/*
 * Each label handler has an empty body, so a call to one opens no page and leaves the context
 * untouched.
 */
#include "reference_links.h"

namespace kestrova {

void ReferenceLinks::Label_Advantech_Click() {}
void ReferenceLinks::Label_tovrin_Click() {}
void ReferenceLinks::Label_driver_Click() {}
void ReferenceLinks::Label_manager_Click() {}
void ReferenceLinks::Label_daq_Click() {}
void ReferenceLinks::Label_code_Click() {}
void ReferenceLinks::Label_manual_Click() {}
void ReferenceLinks::Label_other_Click() {}

} // namespace kestrova
