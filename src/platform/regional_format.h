#pragma once

#include <QChar>

namespace kestrova {

// The part of the user's regional settings that the program's number texts depend on.
// Digit grouping is never used, so only the decimal separator is kept.
struct RegionalFormat {
    QChar decimalSeparator = u'.';

    static RegionalFormat fromSystemLocale();
};

} // namespace kestrova
