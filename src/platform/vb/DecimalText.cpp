/*
 * Turns doubles and plain decimal text into a string of digits with a point position, then rounds
 * and slices that string without further binary arithmetic. Both conversions end with normalise,
 * and roundTo runs it again after cutting digits, so integerDigits and fractionDigits can rely on
 * stripped digits and treat an empty string as zero.
 */
#include "platform/vb/DecimalText.h"

#include <cmath>
#include <cstdio>

namespace qx::vb::detail {

namespace {
// 001250 with the point at 4 becomes 125 with the point at 2. Dropping trailing zeros leaves
// pointPos alone, since it counts from the left.
void normalise(DecimalText& d) {
  int lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == QLatin1Char('0')) ++lead;
  d.digits.remove(0, lead);
  d.pointPos -= lead;
  while (d.digits.endsWith(QLatin1Char('0'))) d.digits.chop(1);
  if (d.digits.isEmpty()) d.pointPos = 0;
}
} // namespace

DecimalText fromDouble(double value, int significant) {
  DecimalText d;
  d.negative = std::signbit(value) && value != 0.0;
  if (value == 0.0 || !std::isfinite(value)) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
  // buf: d.ddddde[+-]xx
  QString text = QString::fromLatin1(buf);
  const int e = text.indexOf(QLatin1Char('e'));
  QString mant = text.left(e);
  mant.remove(QLatin1Char('.'));
  d.digits = mant;
  // The mantissa has one digit before its point, hence the 1: 1234.5 prints with exponent +03 and
  // gets pointPos 4.
  d.pointPos = text.mid(e + 1).toInt() + 1;
  normalise(d);
  return d;
}

DecimalText fromPlain(const QString& text) {
  DecimalText d;
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('-'))) { d.negative = true; t.remove(0, 1); }
  else if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  const int dot = t.indexOf(QLatin1Char('.'));
  if (dot < 0) { d.digits = t; d.pointPos = t.size(); }
  else { d.digits = t.left(dot) + t.mid(dot + 1); d.pointPos = dot; }
  normalise(d);
  if (d.digits.isEmpty()) d.negative = false;
  return d;
}

void roundTo(DecimalText& d, int decimals) {
  const int keep = d.pointPos + decimals;  // digits kept
  if (keep >= d.digits.size()) return;
  if (keep < 0) { d.digits.clear(); d.pointPos = 0; return; }
  const bool up = d.digits[keep] >= QLatin1Char('5');
  QString kept = d.digits.left(keep);
  if (up) {
    int i = kept.size() - 1;
    // Carry: 9.96 to one place keeps 99, which turns to 00 and gains a leading 1; the point moves
    // to 2, giving 10.
    while (i >= 0 && kept[i] == QLatin1Char('9')) { kept[i] = QLatin1Char('0'); --i; }
    if (i >= 0) kept[i] = QChar(kept[i].unicode() + 1);
    else { kept.prepend(QLatin1Char('1')); d.pointPos += 1; }
  }
  d.digits = kept;
  normalise(d);
}

QString integerDigits(const DecimalText& d) {
  if (d.pointPos <= 0 || d.digits.isEmpty()) return {};
  if (d.pointPos >= d.digits.size()) return d.digits + QString(d.pointPos - d.digits.size(), QLatin1Char('0'));
  return d.digits.left(d.pointPos);
}

QString fractionDigits(const DecimalText& d, int decimals) {
  QString out;
  out.reserve(decimals);
  for (int i = 0; i < decimals; ++i) {
    // Negative for zeros right after the point: 0.05 has pointPos -1, so two places give 05.
    const int idx = d.pointPos + i;
    out += (idx >= 0 && idx < d.digits.size()) ? d.digits[idx] : QLatin1Char('0');
  }
  return out;
}

} // namespace qx::vb::detail
