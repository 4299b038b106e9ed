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

    // Whether the "Error!!" box of a driver error is shown; a timed reading that fails as the
    // one before it holds it back.
    enum class DriverErrorBox { Shown, Held };

    // The test of LastDriverError after a driver call and DriverErrorReport when it is not 0,
    // on the lines of the calling procedure that `trap` numbers: the test on `testLine`, the
    // driver's text fetched and stored as DriverErrorText on the next line, the "Error!!" box
    // on the one after. True after a driver error: the calling step then stops.
    bool driverErrorReported(Trap& trap, int testLine, DriverErrorBox box = DriverErrorBox::Shown);

    void message(const QString& text);

private:
    QString fetchDriverErrorText();

    MessageBoxService& messages_;
    SharedState& state_;
    AdsApi& driver_;
};

} // namespace kestrova
