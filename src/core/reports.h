#pragma once

#include <QString>
#include <cstdint>

namespace kestrova {

class AdsApi;
class MessageBoxService;
class Trap;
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

    // After a driver call stored its result in LastDriverError: tests it on `testLine`; when it
    // is not 0, fetches the driver's text on the next line and shows it on the one after, then
    // returns true so the caller stops.
    bool driverErrorReported(Trap& trap, int testLine);

    void message(const QString& text);

private:
    MessageBoxService& messages_;
    SharedState& state_;
    AdsApi& driver_;
};

} // namespace kestrova
