/*
 * Does exact decimal arithmetic on a 64-bit count of ten-thousandths. Operators compute in 128
 * bits and narrow the result through checked or divideHalfEven, which raise when it does not fit.
 * Text is built from the integer itself, without passing through a double.
 */
#include "platform/vb/Currency.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RuntimeError.h"

#include <cfenv>
#include <cmath>

namespace qx::vb {

namespace {

// Rounds a 128-bit quotient n / d half to even.
qint64 divideHalfEven(__int128 n, __int128 d) {
  if (d == 0) Raise(ErrDivisionByZero);
  // With d positive, the sign of the remainder alone tells which way to round.
  if (d < 0) { n = -n; d = -d; }
  __int128 q = n / d;
  __int128 r = n % d;
  if (r != 0) {
    const __int128 twice = (r < 0 ? -r : r) * 2;
    const int sign = r < 0 ? -1 : 1;
    // 5 / 2 leaves a tie at the even 2 and stays; 7 / 2 ties at 3 and goes to 4. The sign comes
    // from r because q may be 0.
    if (twice > d || (twice == d && (q % 2 != 0))) q += sign;
  }
  if (q > INT64_MAX || q < INT64_MIN) Raise(ErrOverflow);
  return qint64(q);
}

qint64 checked(__int128 v) {
  if (v > INT64_MAX || v < INT64_MIN) Raise(ErrOverflow);
  return qint64(v);
}

} // namespace

Currency Currency::FromDouble(double value) {
  const double scaled = value * double(Scale);
  // 2^63 is exact as a double but INT64_MAX is not, hence ">=" above and "<" below.
  if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
    Raise(ErrOverflow);
  // nearbyint rounds with the current mode, half to even by default.
  const int old = std::fegetround();
  if (old != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(scaled);
  if (old != FE_TONEAREST) std::fesetround(old);
  if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) Raise(ErrOverflow);
  return FromRaw(qint64(r));
}

Currency Currency::Floor() const {
  qint64 q = m_raw / Scale;
  // Division cuts towards zero: -1.5 gives -1, so one is taken off.
  if (m_raw % Scale != 0 && m_raw < 0) --q;
  return FromRaw(checked(__int128(q) * Scale));
}

Currency Currency::Truncate() const { return FromRaw((m_raw / Scale) * Scale); }

QString Currency::ToInvariantString() const {
  const bool negative = m_raw < 0;
  // Negated as unsigned, since the smallest qint64 has no positive counterpart.
  const unsigned long long magnitude = negative ? 0ULL - (unsigned long long)m_raw : (unsigned long long)m_raw;
  QString text = QString::number(magnitude / Scale);
  unsigned long long frac = magnitude % Scale;
  if (frac != 0) {
    // Raw 500 is 0.05: padded to "0500", then trimmed to "05".
    QString digits = QString::number(frac).rightJustified(4, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    text += QLatin1Char('.') + digits;
  }
  return negative ? QLatin1Char('-') + text : text;
}

QString Currency::ToString() const {
  QString text = ToInvariantString();
  return text.replace(QLatin1Char('.'), DecimalSeparator());
}

Currency operator+(Currency a, Currency b) { return Currency::FromRaw(checked(__int128(a.m_raw) + b.m_raw)); }
Currency operator-(Currency a, Currency b) { return Currency::FromRaw(checked(__int128(a.m_raw) - b.m_raw)); }
Currency operator*(Currency a, Currency b) {
  // The raw product carries the scale twice, so one is divided out.
  return Currency::FromRaw(divideHalfEven(__int128(a.m_raw) * b.m_raw, Currency::Scale));
}
Currency operator/(Currency a, Currency b) {
  return Currency::FromRaw(divideHalfEven(__int128(a.m_raw) * Currency::Scale, b.m_raw));
}
Currency Currency::operator-() const { return FromRaw(checked(-__int128(m_raw))); }

} // namespace qx::vb
