#include "parameter_fields.h"

#include "core/app_context.h"
#include "core/trap.h"
#include "main_form.h"
#include "platform/number_text.h"
#include "platform/platform.h"

#include <QLineEdit>

namespace kestrova {
namespace {

constexpr std::int16_t MaxFrequency = 10;
constexpr std::int16_t MaxDecimals = 9;

// Every handler writes its field back, and setting a text raises its change handler again:
// only a real change may be written, or an edit would recurse without end. As with the
// platform's text boxes, a replaced text leaves the caret at the start.
void replaceText(QLineEdit& field, const QString& text) {
    if (field.text() == text)
        return;
    field.setText(text);
    field.setCursorPosition(0);
}

} // namespace

void ParameterFields::Numeric(QLineEdit& field) {
    trapped(context_.reports, "Numeric", [&](Trap& t) {
        t.at(3);
        const double value = numbers::readLenient(field.text());
        QString text = numbers::generalFormat(value, context_.platform.regional);
        text.remove(u'-');
        t.at(4);
        if (text == u"0")
            text = QStringLiteral("1");
        t.at(5);
        replaceText(field, text);
    });
}

void ParameterFields::capAt(const char* procedure, QLineEdit& field, std::int16_t limit) {
    trapped(context_.reports, procedure, [&](Trap& t) {
        t.at(2);
        Numeric(field);
        t.at(3);
        if (numbers::toInt16(field.text(), context_.platform.regional) > limit)
            replaceText(field, QString::number(limit));
    });
}

void ParameterFields::Text_frequency_Change() {
    capAt("Text_frequency_Change", *form_.controls().Text_frequency, MaxFrequency);
}

void ParameterFields::Text_amount_Change() {
    trapped(context_.reports, "Text_amount_Change", [&](Trap& t) {
        t.at(2);
        Numeric(*form_.controls().Text_amount);
    });
}

void ParameterFields::Text_comma_Change() {
    capAt("Text_comma_Change", *form_.controls().Text_comma, MaxDecimals);
}

} // namespace kestrova
