#pragma once

#include <cstdint>

class QLineEdit;

namespace kestrova {

class MainForm;
struct AppContext;

// The frequency, amount and decimals fields: every change is normalised at once into a
// positive number, and frequency and decimals are capped.
class ParameterFields {
public:
    ParameterFields(AppContext& context, MainForm& form) : context_(context), form_(form) {}

    void Numeric(QLineEdit& field);
    void Text_frequency_Change();
    void Text_amount_Change();
    void Text_comma_Change();

private:
    void capAt(const char* procedure, QLineEdit& field, std::int16_t limit);

    AppContext& context_;
    MainForm& form_;
};

} // namespace kestrova
