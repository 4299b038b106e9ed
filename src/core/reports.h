#pragma once

#include <QString>
#include <cstdint>

namespace kestrova {

class AdsApi;
class MessageBoxService;
struct SharedState;

// The two kinds of message box through which every procedure reports trouble, and the plain
// boxes under the application title.
class Reports {
public:
    static inline const QString ApplicationTitle = QStringLiteral("Kestrova");
    static inline const QString DriverErrorTitle = QStringLiteral("Error!!");

    Reports(MessageBoxService& messages, SharedState& state, AdsApi& driver)
        : messages_(messages), state_(state), driver_(driver) {}

    static QString failureText(const QString& procedure, std::int32_t number, const QString& description,
                               int line);

    void failureReport(const QString& procedure, std::int32_t number, const QString& description, int line);

    // DriverErrorReport for a non-zero LastDriverError, in its two steps, which the calling
    // procedure numbers as two lines of its own: the driver's text for the error is fetched
    // and stored as DriverErrorText, then shown in the "Error!!" box.
    QString fetchDriverErrorText();
    void showDriverError(const QString& text);

    void message(const QString& text);

private:
    MessageBoxService& messages_;
    SharedState& state_;
    AdsApi& driver_;
};

} // namespace kestrova
