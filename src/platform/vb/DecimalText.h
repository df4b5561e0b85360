#pragma once
// Internal to qx::vb: a number as decimal digits, shared by CStr and Format.
#include <QString>

namespace qx::vb::detail {

struct DecimalText {
  bool negative = false;
  QString digits;   // significant digits, no leading zeros; empty for zero
  int pointPos = 0; // the value is 0.digits x 10^pointPos ... i.e. digits[0..pointPos) are the integer part
};

// A double as at most `significant` significant digits (the runtime shows 15), rounded half away from zero.
DecimalText fromDouble(double value, int significant = 15);
// An exact decimal given as plain text ("-1234.5600").
DecimalText fromPlain(const QString& text);

// Rounds to `decimals` places after the point, halves away from zero.
void roundTo(DecimalText& d, int decimals);
// Integer digits (no leading zeros, empty for 0) and the fraction digits padded or cut to `decimals`.
QString integerDigits(const DecimalText& d);
QString fractionDigits(const DecimalText& d, int decimals);
// Multiply by 10^n.
inline void shift(DecimalText& d, int n) { if (!d.digits.isEmpty()) d.pointPos += n; }

} // namespace qx::vb::detail
