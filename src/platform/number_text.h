#pragma once

#include "regional_format.h"

#include <QString>
#include <QStringView>
#include <cstdint>

// The classic runtime's conversions between numbers and text that the program's procedures
// rely on. Every failure is thrown as kestrova::Failure with the runtime's number.
//
// Hexadecimal ("&H") and octal ("&O") whole numbers read as the classic runtime reads them:
// a value up to FFFF hex is a 16-bit pattern (&HFFFF is -1, &H8000 is -32768), a value up to
// FFFFFFFF hex a 32-bit one (&HFFFFFFFF is -1, &H10000 is 65536); anything wider is an
// overflow (6). Leading zeros do not widen a number.
namespace kestrova::numbers {

// The parameter fields' lenient reading: blanks, tabs and line feeds are skipped anywhere,
// "." is always the decimal point, E or D starts the exponent, reading stops at the first
// character that does not fit and nothing readable is 0. Beyond the double range: 6.
double readLenient(QStringView text);

// The general number format: at most 15 significant digits, no grouping, the locale's decimal
// separator; exponent form ("1E+20", "1.5E-07") when the value rounded to 15 digits is 1E+15
// or more, or below 1E-04, in magnitude (the switch of C's %.15g). Negative zero prints "0";
// infinity and NaN, which no reading yields, are an overflow (6), as in the functions below.
QString generalFormat(double value, const RegionalFormat& format);

// The same for a single-precision value (window positions): 7 significant digits, exponent
// form from 1E+07 up and below 1E-04.
QString generalFormatSingle(float value, const RegionalFormat& format);

// Locale-aware readings of a whole text: optional surrounding blanks, a leading sign, digits
// with the locale's decimal separator (no grouping), an optional E/D exponent, or "&H"/"&O".
// A text that is not such a number, the empty text included, is a type mismatch (13); a
// value beyond the target's range is an overflow (6).

// Rounds a fraction to the nearest whole number, an exact half to the even neighbour.
std::int16_t toInt16(QStringView text, const RegionalFormat& format);
// Rounds to the nearest single; a value too small for a single reads as 0.
float toSingle(QStringView text, const RegionalFormat& format);
double toDouble(QStringView text, const RegionalFormat& format);

// Formats with a reading format "###0." followed by D zeros (D = 0..9): "-" when the value is
// below zero (also when it rounds to zero, so -0.0001 with D = 2 is "-0.00"), at least one
// integer digit, the locale's separator, exactly D decimals. The exact value is rounded, an
// exact half away from zero. An empty format, as before a first start has built one, is the
// general number format of a single-precision value, which readings are (as
// generalFormatSingle). Another format text is an invalid property value (380).
QString formatReading(double value, QStringView readingFormat, const RegionalFormat& format);

// The result file's time field: milliseconds / 1000 as a plain decimal number, the fraction
// only when there is one, without trailing zeros; never grouped, never in exponent form.
QString formatSeconds(std::int64_t milliseconds, const RegionalFormat& format);

} // namespace kestrova::numbers
