#pragma once
#include "platform/vb/Currency.h"
#include <QString>
#include <QVariant>
#include <cstdint>

namespace qx::vb {

// Val: the number at the start of a text. Blanks, tabs and line feeds are skipped wherever they
// stand; an optional sign, digits, one point (the only decimal separator, whatever the locale) and an
// optional exponent (E or D, optional sign, digits) are read up to the first character that cannot
// continue the number. "&H"/"&O" at the start read a hexadecimal/octal integer (up to four hex digits
// a 16-bit value, so "&HFFFF" is -1; up to eight a 32-bit one). No leading number gives 0.
// A number beyond the double range raises Overflow (6).
double Val(const QString& text);

// CInt / CLng: rounded to the nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4);
// outside 16 / 32 bits raises Overflow (6). The text forms convert with CDbl first.
qint16 CInt(double value);
qint16 CInt(const QString& text);
qint32 CLng(double value);
qint32 CLng(const QString& text);

// CCur: to Currency, rounded to four places, halves to even; Overflow (6) outside its range.
Currency CCur(double value);
Currency CCur(const QString& text);

// CDbl of a text: a number written the way the user's locale writes it (see DecimalSeparator and
// GroupSeparator): blanks around it, a sign, group separators among the integer digits (ignored),
// one decimal separator, an optional exponent; "&H"/"&O" as in Val. Anything else raises
// Type mismatch (13).
double CDbl(const QString& text);
// True when CDbl would succeed.
bool IsNumeric(const QString& text);
// CDbl where it succeeds (true, the value in `value`), in one reading of the text.
bool TryCDbl(const QString& text, double& value);

// The separators of the user's regional settings: the locale's decimal separator, and as group
// separator "." when the decimal separator is "," and "," otherwise.
QChar DecimalSeparator();
QChar GroupSeparator();

// Int (towards minus infinity) and Fix (towards zero).
double Int(double value);
double Fix(double value);
// Round to a number of decimals (0 to 22), halves to even; negative decimals raise (5).
double Round(double value, int decimals = 0);

// CStr of a number: up to 15 significant digits, the locale's decimal separator, no trailing zeros,
// scientific form ("1E+15", "1E-05") for very large and very small values.
QString CStr(double value);
QString CStr(Currency value);

// Numeric value of a variant the way the runtime coerces it: numbers as they are, a Currency, a
// Boolean (True is -1), a date (its day serial), a text through CDbl; empty (invalid/null) is 0.
// Anything else raises Type mismatch (13).
double ToDouble(const QVariant& value);
// Text of a variant the way CStr gives it (numbers and Currency as above, dates as the general date,
// Booleans as "True"/"False", empty as "").
QString ToText(const QVariant& value);

} // namespace qx::vb
