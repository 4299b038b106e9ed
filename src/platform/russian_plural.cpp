#include "russian_plural.h"

namespace kestrova {

QString russianPlural(std::int64_t count, const QString& one, const QString& few, const QString& many) {
    // The sign does not change the form; the magnitude of the smallest count is kept in range.
    const std::int64_t last2 = count < 0 ? -(count % 100) : count % 100;
    const std::int64_t last = last2 % 10;
    if (last2 >= 11 && last2 <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

QString countOf(std::int64_t count, const QString& one, const QString& few, const QString& many) {
    return QString::number(count) + u' ' + russianPlural(count, one, few, many);
}

} // namespace kestrova
