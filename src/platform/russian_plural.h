#pragma once

#include <QString>
#include <cstdint>

namespace kestrova {

// The noun's form for a count, as Russian declines it: 1 скан, 2 скана, 5 сканов, 11 сканов,
// 21 скан. The forms are for 1, for 2 and for 5.
QString russianPlural(std::int64_t count, const QString& one, const QString& few, const QString& many);

// "5 сканов": the count and its noun.
QString countOf(std::int64_t count, const QString& one, const QString& few, const QString& many);

} // namespace kestrova
