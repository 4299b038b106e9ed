#include "reports.h"

#include "driver/adsapi.h"
#include "platform/ansi_codepage.h"
#include "platform/message_box_service.h"
#include "shared_state.h"
#include "trap.h"

#include <new>

namespace kestrova {

QString Reports::failureText(const QString& procedure, std::int32_t number, const QString& description,
                             int line) {
    return QStringLiteral("Ошибка функции ") + procedure + QStringLiteral(" №") + QString::number(number) +
           QStringLiteral(", '") + description + QStringLiteral("', строка ") + QString::number(line);
}

void Reports::failureReport(const QString& procedure, std::int32_t number, const QString& description,
                            int line) {
    messages_.showMessage(failureText(procedure, number, description, line), ApplicationTitle);
}

QString Reports::fetchDriverErrorText() {
    QByteArray buffer = ansi::encode(state_.driverErrorText);
    // The driver may write 80 bytes, so the buffer gets exactly that size: shorter text is padded
    // with NULs, longer text cut.
    buffer.resize(adsapi::ErrorMessageSize, '\0');
    driver_.getErrorMessage(state_.lastDriverError, buffer.data());
    state_.driverErrorText = ansi::decode(buffer);
    // The text keeps all 80 characters; the user sees the message up to its terminating NUL.
    return ansi::decodeField(buffer.constData(), buffer.size());
}

bool Reports::driverErrorReported(Trap& trap, int testLine, DriverErrorBox box) {
    trap.at(testLine);
    if (state_.lastDriverError == 0)
        return false;
    trap.at(testLine + 1);
    const QString text = fetchDriverErrorText();
    trap.at(testLine + 2);
    if (box == DriverErrorBox::Shown)
        messages_.showMessage(text, DriverErrorTitle);
    return true;
}

void Reports::message(const QString& text) {
    messages_.showMessage(text, ApplicationTitle);
}

void showFailureReport(Reports& reports, const Trap& trap, const Failure& failure) {
    reports.failureReport(QString::fromLatin1(trap.procedure()), failure.number(), failure.description(),
                          trap.line());
}

Failure failureFrom(const std::exception& error) {
    // Tested first, because the general case below would report exhausted memory as an internal
    // error.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return Failure::outOfMemory();
    return {Failure::InternalError, QString::fromLocal8Bit(error.what())};
}

} // namespace kestrova
