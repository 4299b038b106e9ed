/*
 * Takes the first character of the system locale's decimal point, or "." when that is empty.
 */
#include "regional_format.h"

#include <QLocale>

namespace kestrova {

RegionalFormat RegionalFormat::fromSystemLocale() {
    const QString separator = QLocale::system().decimalPoint();
    return RegionalFormat{separator.isEmpty() ? QChar(u'.') : separator.front()};
}

} // namespace kestrova
