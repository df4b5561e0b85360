#pragma once
// Whether a double is a short decimal: a whole number below `below` over a power of ten up to
// 10,000, both exact doubles and the quotient correctly rounded (only under round-to-nearest). Its
// shortest text then has no more digits nor decimals than those two give, and reads back as `d`,
// so whoever needs that text's length or its reading back need not make it.
#include <cfenv>
#include <cmath>

namespace qx::vb {

inline bool IsShortDecimal(double d, double below) {
  if (std::fegetround() != FE_TONEAREST) return false;
  static constexpr double kTens[] = {1, 10, 100, 1000, 10000};
  for (const double p : kTens) {
    const double n = std::nearbyint(d * p);
    if (std::fabs(n) < below && n / p == d) return true;
  }
  return false;
}

} // namespace qx::vb
