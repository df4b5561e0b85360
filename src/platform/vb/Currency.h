#pragma once
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

namespace qx::vb {

// The runtime's Currency: a 64-bit integer counting ten-thousandths (four decimal places),
// from -922337203685477.5808 to 922337203685477.5807. Conversions into it round half to even;
// a result outside the range raises Overflow (6).
class Currency {
public:
  static constexpr qint64 Scale = 10000;

  constexpr Currency() = default;
  explicit constexpr Currency(int whole) : m_raw(qint64(whole) * Scale) {}

  static constexpr Currency FromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
  // Rounds to four places, halves to even; Overflow beyond the range (and for NaN).
  static Currency FromDouble(double value);
  static Currency Max() { return FromRaw(INT64_MAX); }
  static Currency Min() { return FromRaw(INT64_MIN); }

  constexpr qint64 Raw() const { return m_raw; }
  double ToDouble() const { return double(m_raw) / Scale; }
  bool IsZero() const { return m_raw == 0; }

  // The value rounded towards minus infinity (Int) and towards zero (Fix), as Currency.
  Currency Floor() const;
  Currency Truncate() const;

  // Plain decimal text with a point, without trailing zeros: "1234.5", "-0.0001", "0".
  QString ToInvariantString() const;
  // The same with the decimal separator of the user's locale (what CStr gives).
  QString ToString() const;

  friend Currency operator+(Currency a, Currency b);
  friend Currency operator-(Currency a, Currency b);
  friend Currency operator*(Currency a, Currency b);  // rounded half to even
  friend Currency operator/(Currency a, Currency b);  // rounded half to even; Division by zero (11)
  Currency operator-() const;
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }
  friend constexpr auto operator<=>(Currency a, Currency b) = default;
  friend constexpr bool operator==(Currency a, Currency b) = default;

private:
  qint64 m_raw = 0;
};

} // namespace qx::vb

Q_DECLARE_METATYPE(qx::vb::Currency)
