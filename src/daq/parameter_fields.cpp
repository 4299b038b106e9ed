/*
 * All four handlers have empty bodies, so no field is read or altered.
 */
#include "parameter_fields.h"

namespace kestrova {

void ParameterFields::Numeric(QLineEdit&) {}
void ParameterFields::Text_frequency_Change() {}
void ParameterFields::Text_amount_Change() {}
void ParameterFields::Text_comma_Change() {}

} // namespace kestrova
