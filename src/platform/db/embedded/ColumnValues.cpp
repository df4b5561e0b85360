/*
 * Turns values into what a column of a given SQL Server type keeps, or into that server's error
 * number and message. A value comes in as an Input, built from an SQLite value or from a parsed
 * literal; convert() hands it to the routine for the target type, and the Result tells whether the
 * value stays as it is, what replaces it, or which error it causes. The SQL functions report that
 * error through the SQLite context, while storedValue throws it, so rows and literals follow the
 * same rules. Integer arithmetic reuses the integer ranges and conversions, step by step. Type
 * questions such as holdsAsIs look at declarations alone and must agree with what the conversions
 * do.
 */
#include "platform/db/embedded/ColumnValues.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <string>

#include "platform/db/embedded/Functions.h"
#include "platform/db/embedded/Lexer.h"
#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/SqliteUtil.h"

namespace qx::db::embedded {

namespace {

// Marks a text made by a date conversion. convertValue sets it on its results and inputOf reads it
// back, so an error about such a text names datetime as its source instead of varchar.
constexpr unsigned int kDateSubtype = 'D';

// ---- types --------------------------------------------------------------------------------------------

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The integer types' limits.
qint64 lowest(SqlType::Kind k) {
  switch (k) {
  case SqlType::TinyInt: return 0;
  case SqlType::SmallInt: return -32768;
  case SqlType::Int: return INT_MIN;
  // Other kinds share bigint's range; integerStep relies on full 64 bits for a step whose type it
  // does not know.
  default: return LLONG_MIN;
  }
}
qint64 highest(SqlType::Kind k) {
  switch (k) {
  case SqlType::TinyInt: return 255;
  case SqlType::SmallInt: return 32767;
  case SqlType::Int: return INT_MAX;
  default: return LLONG_MAX;
  }
}

// Digits a type's values have before the point at most.
int integerDigits(const SqlType& t) {
  // holdsAsIs compares this with the places a decimal has before its point: an int needs 10, so
  // decimal(12,2) takes any int and decimal(10,2) does not.
  switch (t.kind) {
  case SqlType::Bit: return 1;
  case SqlType::TinyInt: return 3;
  case SqlType::SmallInt: return 5;
  case SqlType::Int: return 10;
  case SqlType::BigInt: return 19;
  case SqlType::Decimal: return t.precision - t.scale;
  default: return 99;
  }
}

// ---- what a value is, and what it becomes --------------------------------------------------------------

struct Input {
  enum Kind { Null, Int, Real, Text, Blob } kind = Null;
  qint64 i = 0;
  double d = 0;
  // Borrowed from the SQLite value or from storedValue's Utf8Text, which must outlive the
  // conversion. It is not zero-terminated by contract; length says where it ends.
  const char* text = nullptr;  // UTF-8 (Text; also a numeric literal's digits as written)
  qsizetype length = 0;
  SqlType source;              // what the value is known to be; Unknown: read from its kind
  bool national = false;       // a text of nchar or nvarchar
  bool date = false;           // a text made by a date function
};

// The outcome of a conversion. Same tells the caller to keep the original value, so nothing is
// copied; a nonzero native is an error and outranks kind.
struct Result {
  enum Kind { Same, Null, Int, Real, Text } kind = Same;
  qint64 i = 0;
  double d = 0;
  // A fixed buffer inside the Result, so whoever passes the text on must copy it before the Result
  // goes away.
  char text[64] = {};
  int length = 0;
  long native = 0;  // an error: SQL Server's number and message
  QString message;
};

Result failure(long native, const QString& message) {
  Result r;
  r.native = native;
  r.message = message;
  return r;
}
Result integer(qint64 v) {
  Result r;
  r.kind = Result::Int;
  r.i = v;
  return r;
}
Result real(double v) {
  Result r;
  r.kind = Result::Real;
  r.d = v;
  return r;
}

QString textOf(const Input& in) { return QString::fromUtf8(in.text, in.length); }

// The source's name in SQL Server's messages.
QString textSourceName(const Input& in) {
  // A source known to be a date type gives its own name; after that comes the mark of a date
  // function, and last the choice between the two string types.
  if (in.source.kind == SqlType::DateTime || in.source.kind == SqlType::SmallDateTime || in.source.kind == SqlType::Date)
    return in.source.name();
  if (in.date) return QStringLiteral("datetime");
  return in.national || in.source.kind == SqlType::NText ? QStringLiteral("nvarchar") : QStringLiteral("varchar");
}
QString numberSourceName(const Input& in) {
  if (in.kind == Input::Text) return textSourceName(in);
  switch (in.source.kind) {
  case SqlType::TinyInt: case SqlType::SmallInt: case SqlType::Int: case SqlType::BigInt: case SqlType::Bit:
  case SqlType::Money: case SqlType::SmallMoney: case SqlType::Float: case SqlType::Real: case SqlType::Decimal:
    return in.source.name();
  default: break;
  }
  // An integer whose type is not known is named by its size: 3000000000 is called bigint, 5 is
  // called int.
  if (in.kind == Input::Int) return in.i >= INT_MIN && in.i <= INT_MAX ? QStringLiteral("int") : QStringLiteral("bigint");
  return QStringLiteral("numeric");
}
bool fromFloat(const Input& in) { return in.source.kind == SqlType::Float || in.source.kind == SqlType::Real; }

// A number as SQL Server's message 232 writes it: 17 significant digits, six decimals.
QString fixedSix(double v) {
  char buf[64];
  // One digit before the point and sixteen after it give the 17 significant digits; the sign is
  // put back at the end. 300.5 prints as 3.0050000000000000e+02.
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(v));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  const int point = exponent + 1;  // digits before the point
  std::string whole, fraction;
  // The point may fall before the digits, after them or among them. 0.00123 has exponent -3, so
  // point is -2 and two zeros go in front of 123; 1e20 has point 21 and gets four zeros after its
  // 17 digits.
  if (point <= 0) {
    whole = "0";
    fraction = std::string(size_t(-point), '0') + digits;
  } else if (point >= int(digits.size())) {
    whole = digits + std::string(size_t(point) - digits.size(), '0');
  } else {
    whole = digits.substr(0, size_t(point));
    fraction = digits.substr(size_t(point));
  }
  // Padding to seven digits makes sure that the rounding digit at index 6 exists.
  fraction.resize(std::max<size_t>(fraction.size(), 7), '0');
  const bool up = fraction[6] >= '5';
  fraction.resize(6);
  if (up) {
    // The carry runs through the point, so both parts are joined first. For 9.9999996 the digits
    // 9999999 all turn to 0, a 1 goes in front, and cutting six digits off the end gives
    // 10.000000.
    std::string all = whole + fraction;
    int k = int(all.size()) - 1;
    while (k >= 0 && all[size_t(k)] == '9') all[size_t(k--)] = '0';
    if (k < 0) all.insert(all.begin(), '1');
    else ++all[size_t(k)];
    whole = all.substr(0, all.size() - 6);
    fraction = all.substr(all.size() - 6);
  }
  const size_t nonZero = whole.find_first_not_of('0');
  whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
  return QString::fromLatin1(((v < 0 ? "-" : "") + whole + '.' + fraction).c_str());
}

// ---- texts read as numbers ------------------------------------------------------------------------------

void trimBlanks(const char*& p, qsizetype& n) {
  while (n > 0 && *p == ' ') ++p, --n;
  while (n > 0 && p[n - 1] == ' ') --n;
}

// A whole number written in a text, as SQL Server reads one: blanks around it, a sign that blanks
// may follow, digits; nothing at all is 0.
enum class IntText { Ok, Bad, Overflow };
IntText readIntText(const char* p, qsizetype n, qint64* out) {
  trimBlanks(p, n);
  bool negative = false;
  if (n > 0 && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p, --n;
    while (n > 0 && *p == ' ') ++p, --n;
  }
  qint64 v = 0;
  bool overflow = false;
  // The number is built up as a negative one, because the lowest 64-bit integer has no positive
  // counterpart: -9223372036854775808 is read without overflow.
  for (qsizetype k = 0; k < n; ++k) {
    // A character below '0' wraps round to a large unsigned number, so one comparison rejects both
    // sides of the digit range.
    const unsigned c = unsigned(p[k]) - '0';
    if (c > 9) return IntText::Bad;
    // Overflow is noted but the loop goes on, so a wrong character further along still makes the
    // text Bad and not Overflow.
    if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, qint64(c), &v)) overflow = true;
  }
  // Without a minus, the lowest integer stands for 9223372036854775808, one more than fits. This
  // must be tested before the sign is turned, which would overflow.
  if (overflow || (!negative && v == LLONG_MIN)) return IntText::Overflow;
  *out = negative ? v : -v;
  return IntText::Ok;
}

// A decimal number in digits: its sign, the digits before and after the point.
struct Digits {
  // The sign is kept apart from the digits, so rounding and comparing work on the magnitude.
  // readDigits and roundDigits leave whole without leading zeros, hence empty below 1; toDecimal
  // counts its length as the number of significant places.
  bool negative = false;
  std::string whole, fraction;
};

// "12.5", "-.5", "1e-05" (with an exponent only where `exponent`); commas are dropped where
// `commas` (money's texts may group digits).
bool readDigits(const char* p, qsizetype n, bool exponent, bool commas, Digits* out) {
  // Writes to out on success alone. Blanks may stand around the number and between its sign and
  // its digits.
  trimBlanks(p, n);
  Digits d;
  if (n > 0 && (*p == '+' || *p == '-')) {
    d.negative = *p == '-';
    ++p, --n;
    while (n > 0 && *p == ' ') ++p, --n;
  }
  bool point = false, any = false;
  qsizetype k = 0;
  for (; k < n; ++k) {
    const char c = p[k];
    if (c >= '0' && c <= '9') {
      (point ? d.fraction : d.whole) += c;
      any = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == ',' && commas && !point) {
      // Commas are skipped without checking the size of the groups, so 1,2,3 reads as 123. After
      // the point a comma ends the number.
      continue;
    } else {
      break;
    }
  }
  // A text with no digit, such as an empty one, a lone sign or a lone point, is no number; callers
  // that take a blank text as zero must check for it before calling.
  if (!any) return false;
  // Whatever follows the digits has to be an exponent, or the whole text is refused.
  if (k < n) {
    if (!exponent || (p[k] != 'e' && p[k] != 'E')) return false;
    // strtol needs a terminated string, and p is just a slice of a longer text.
    const std::string e(p + k + 1, size_t(n - k - 1));
    char* end = nullptr;
    const long shift = e.empty() ? 0 : std::strtol(e.c_str(), &end, 10);
    // The limit on the exponent bounds how many zeros the next steps can add, and still reaches
    // past the range of a double.
    if (e.empty() || *end || shift > 400 || shift < -400) return false;
    std::string all = d.whole + d.fraction;
    // The exponent moves the point within the joined digits. 1.5e3 gives 15 with the point at 4,
    // padded to 1500; 1e-05 gives the point at -4, so four zeros go in front and the fraction
    // becomes 00001.
    long at = long(d.whole.size()) + shift;
    if (at < 0) all.insert(0, size_t(-at), '0'), at = 0;
    if (at > long(all.size())) all.append(size_t(at) - all.size(), '0');
    d.whole = all.substr(0, size_t(at));
    d.fraction = all.substr(size_t(at));
  }
  // Zeros in front would count as places before the point and make a small number look too long
  // for its decimal type.
  const size_t nonZero = d.whole.find_first_not_of('0');
  d.whole = nonZero == std::string::npos ? std::string() : d.whole.substr(nonZero);
  *out = d;
  return true;
}

// Rounds to `scale` decimals, half away from zero, as SQL Server rounds a value it gives to a
// decimal or money column.
void roundDigits(Digits& d, int scale) {
  // A shorter fraction is not padded, so callers cannot count on having exactly scale digits
  // afterwards.
  if (int(d.fraction.size()) <= scale) return;
  // The first dropped digit decides alone: 5 or more is at least half. As the sign is held
  // separately, rounding up moves away from zero for negative numbers too.
  const bool up = d.fraction[size_t(scale)] >= '5';
  d.fraction.resize(size_t(scale));
  if (!up) return;
  // Joined so that a carry can cross the point: 9.995 to two places becomes 999, then 1000, and is
  // cut again into 10 and 00.
  std::string all = d.whole + d.fraction;
  int k = int(all.size()) - 1;
  while (k >= 0 && all[size_t(k)] == '9') all[size_t(k--)] = '0';
  if (k < 0) all.insert(all.begin(), '1');
  else ++all[size_t(k)];
  d.whole = all.substr(0, all.size() - size_t(scale));
  d.fraction = all.substr(all.size() - size_t(scale));
  const size_t nonZero = d.whole.find_first_not_of('0');
  d.whole = nonZero == std::string::npos ? std::string() : d.whole.substr(nonZero);
}

// Takes the quick way for short numbers and strtod for the others. 12.5 becomes 125 divided by 10.
double toDouble(const Digits& d) {
  // up to fifteen digits over a power of ten that a double holds exactly: both exact, their quotient
  // is the correctly rounded value strtod gives
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (d.whole.size() + d.fraction.size() <= 15) {
    quint64 n = 0;
    bool digits = true;
    for (const std::string* part : {&d.whole, &d.fraction})
      for (const char c : *part) {
        digits = digits && c >= '0' && c <= '9';
        n = n * 10 + quint64(c - '0');
      }
    if (digits) {
      const double r = double(n) / kTens[d.fraction.size()];
      return d.negative ? -r : r;
    }
  }
  // A zero is supplied for an empty whole part and added after the fraction, so that the text has
  // digits on both sides of its point.
  const std::string s = (d.negative ? "-" : "") + (d.whole.empty() ? std::string("0") : d.whole) + '.' + d.fraction + '0';
  return std::strtod(s.c_str(), nullptr);
}

// The digits of a number as the shortest text that reads back as it.
Digits digitsOf(double v) {
  // The shortest text may use an exponent (1e-05), so readDigits has to accept one. Infinity and
  // NaN have no digits and would leave a zero here; callers turn them away first.
  const QByteArray s = QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
  Digits d;
  readDigits(s.constData(), s.size(), true, false, &d);
  return d;
}

// `v` rounded to `scale` decimals: the value itself when it has no more, or the rounding of its
// shortest text (1.00005 to four places is 1.0001, as it is written, not as binary holds it).
double roundedTo(double v, int scale, bool* exact) {
  const double f = std::pow(10.0, scale);
  const double x = v * f;
  const double r = std::nearbyint(x);
  // Multiplying by a power of ten brings in binary noise, so a value within a small tolerance of a
  // whole number counts as having no further decimals. The tolerance is 1e-6 and grows once the
  // product passes 1e9. 2.345 to two places gives about 234.5, far from whole, and is rounded
  // through its digits to 2.35.
  if (std::fabs(x - r) <= 1e-6 * std::max(1.0, std::fabs(x) * 1e-9)) {
    *exact = true;
    return v;
  }
  *exact = false;
  Digits d = digitsOf(v);
  roundDigits(d, scale);
  return toDouble(d);
}

// ---- the conversions -------------------------------------------------------------------------------------

Result toInteger(const SqlType& t, const Input& in) {
  const QString name = t.name();
  const qint64 lo = lowest(t.kind), hi = highest(t.kind);
  // The source decides which error is raised. A float gives 232 with its value, an int into
  // tinyint or smallint gives 220 with its value, and the rest give 8115. So 300 into tinyint is
  // error 220, while the same number known to be a bigint is 8115.
  auto overflow = [&](qint64 value, double real, bool isReal) {
    if (isReal && fromFloat(in))
      return failure(232, QStringLiteral("Arithmetic overflow error for type %1, value = %2.").arg(name, fixedSix(real)));
    const bool intSource = !isReal && value >= INT_MIN && value <= INT_MAX && in.source.kind != SqlType::BigInt &&
                           in.source.kind != SqlType::Decimal;
    if (intSource && (t.kind == SqlType::TinyInt || t.kind == SqlType::SmallInt))
      return failure(220, QStringLiteral("Arithmetic overflow error for data type %1, value = %2.").arg(name).arg(value));
    return failure(8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(name));
  };
  switch (in.kind) {
  case Input::Int:
    if (in.i < lo || in.i > hi) return overflow(in.i, 0, false);
    return Result();
  case Input::Real: {
    // Decimals are cut off toward zero before the range is tested: 255.9 goes into a tinyint as
    // 255, and -2.9 becomes -2.
    const double v = std::trunc(in.d);
    // Written as a negation so that NaN fails it. The highest bigint turned into a double rounds
    // up to 2^63, so that value needs its own test, or the cast below would overflow.
    if (!(v >= double(lo) && v <= double(hi)) || (t.kind == SqlType::BigInt && v >= 9223372036854775808.0))
      return overflow(0, in.d, true);
    return integer(qint64(v));
  }
  case Input::Text: {
    qint64 v = 0;
    const IntText r = readIntText(in.text, in.length, &v);
    const QString source = textSourceName(in);
    if (r == IntText::Bad) {
      if (t.kind == SqlType::BigInt) return failure(8114, QStringLiteral("Error converting data type %1 to bigint.").arg(source));
      return failure(245, QStringLiteral("Conversion failed when converting the %1 value '%2' to data type %3.")
                              .arg(source, textOf(in), name));
    }
    // On Overflow v still holds 0, so the outcome has to be tested along with the range. '300' for
    // a tinyint gives 244 and names INT1; '3000000000' for an int gives 248.
    if (r == IntText::Overflow || v < lo || v > hi) {
      switch (t.kind) {
      case SqlType::TinyInt:
      case SqlType::SmallInt:
        return failure(244, QStringLiteral("The conversion of the %1 value '%2' overflowed an %3 column. Use a larger integer column.")
                                .arg(source, textOf(in), t.kind == SqlType::TinyInt ? QStringLiteral("INT1") : QStringLiteral("INT2")));
      case SqlType::Int:
        return failure(248, QStringLiteral("The conversion of the %1 value '%2' overflowed an int column.").arg(source, textOf(in)));
      default:
        return failure(8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
      }
    }
    return integer(v);
  }
  default:
    return Result();
  }
}

Result toBit(const Input& in) {
  switch (in.kind) {
  // Any integer other than 0 counts as 1; 0 and 1 themselves stay untouched.
  case Input::Int: return in.i == 0 || in.i == 1 ? Result() : integer(1);
  case Input::Real: return integer(in.d != 0);
  case Input::Text: {
    const char* p = in.text;
    qsizetype n = in.length;
    trimBlanks(p, n);
    const QString s = QString::fromUtf8(p, n);
    // The words are tried before the digits, since readDigits would refuse them. A blank text
    // counts as false.
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return integer(1);
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s.isEmpty()) return integer(0);
    Digits d;
    if (!readDigits(p, n, true, false, &d))
      return failure(245, QStringLiteral("Conversion failed when converting the %1 value '%2' to data type bit.").arg(textSourceName(in), textOf(in)));
    // One nonzero digit anywhere is enough: '0.5' gives 1 and '0.00' gives 0. A whole part that is
    // not empty is nonzero, as its leading zeros are gone.
    return integer(!d.whole.empty() || d.fraction.find_first_not_of('0') != std::string::npos);
  }
  default: return Result();
  }
}

// Whether an amount rounded to four decimals is a money (smallmoney) amount: its ten-thousandths
// within 64 bits (32), compared digit by digit where a double could not tell.
bool moneyFits(const Digits& d, bool small) {
  // The amount in ten-thousandths: the fraction is padded to four digits and joined to the whole
  // part. It must have been rounded to four places beforehand. 214748.3648 becomes 2147483648, one
  // too many for a positive smallmoney but within the limit for a negative one.
  std::string units = d.whole + d.fraction + std::string(4 - std::min<size_t>(d.fraction.size(), 4), '0');
  // Leading zeros go, so that the length tells the size. Zero leaves an empty text, which fits.
  units.erase(0, std::min(units.find_first_not_of('0'), units.size()));
  const std::string limit = small ? (d.negative ? "2147483648" : "2147483647") : (d.negative ? "9223372036854775808" : "9223372036854775807");
  // Digit strings of equal length compare as text in the same order as their numbers do.
  return units.size() < limit.size() || (units.size() == limit.size() && units <= limit);
}

// money and smallmoney: four decimals, within ±922,337,203,685,477.5807 (±214,748.3647)
Result toMoney(const SqlType& t, const Input& in) {
  const bool small = t.kind == SqlType::SmallMoney;
  auto overflow = [&] {
    return failure(8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(t.name()));
  };
  // an amount already rounded, as near as a double comes to the limits
  auto within = [&](double v) {
    return small ? v >= -214748.3648 && v <= 214748.3647 : v >= -922337203685477.5808 && v <= 922337203685477.5807;
  };
  switch (in.kind) {
  case Input::Int: {
    // The largest whole amounts; an integer has no decimals, so the .3647 and .5807 of the limits
    // do not matter.
    const qint64 limit = small ? 214748 : 922337203685477;
    if (in.i > limit || in.i < -limit) return overflow();
    return Result();
  }
  case Input::Real: {
    // Rejected before any digits are read, since infinity and NaN have none.
    if (!std::isfinite(in.d)) return overflow();
    // Rounding the written digits avoids the error a double would bring in near half of the fourth
    // decimal. Values from SQLite carry no text and take the way through roundedTo below.
    if (Digits written; in.text && readDigits(in.text, in.length, true, false, &written)) {  // a literal: its digits as written
      roundDigits(written, 4);
      if (!moneyFits(written, small)) return overflow();
      return real(toDouble(written));
    }
    bool exact = false;
    const double v = roundedTo(in.d, 4, &exact);
    if (!within(v)) return overflow();
    return exact ? Result() : real(v);
  }
  case Input::Text: {
    Digits d;
    // A blank text is zero money. This has to come before readDigits, which needs at least one
    // digit.
    if (in.length == 0 || std::all_of(in.text, in.text + in.length, [](char c) { return c == ' '; })) return integer(0);
    const char* p = in.text;
    qsizetype n = in.length;
    trimBlanks(p, n);
    // The euro sign takes three bytes in UTF-8, hence the length test and the longer skip. Blanks
    // and a minus may follow the sign, so '$-5' reads as -5.
    if (n > 0 && (*p == '$' || (n >= 3 && std::strncmp(p, "\u20ac", 3) == 0))) {  // a currency sign before the amount
      const int skip = *p == '$' ? 1 : 3;
      p += skip, n -= skip;
    }
    // Commas are accepted and exponents are not: '1,234.56' reads as 1234.56, while '1e3' has
    // incorrect syntax.
    if (!readDigits(p, n, false, true, &d))
      return small ? failure(293, QStringLiteral("Cannot convert char value to smallmoney. The char value has incorrect syntax."))
                   : failure(235, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
    roundDigits(d, 4);
    if (!moneyFits(d, small))
      return small ? failure(294, QStringLiteral("The conversion from char data type to smallmoney data type resulted in a smallmoney overflow error."))
                   : failure(236, QStringLiteral("The conversion from char data type to money resulted in a money overflow error."));
    return real(toDouble(d));
  }
  default: return Result();
  }
}

Result toDecimal(const SqlType& t, const Input& in) {
  const int before = t.precision - t.scale;
  auto overflow = [&] {
    return failure(8115, QStringLiteral("Arithmetic overflow error converting %1 to data type numeric.").arg(numberSourceName(in)));
  };
  auto fromDigits = [&](Digits d) {
    // Rounded before the places are counted, since rounding can add one: 99.995 for decimal(4,2)
    // becomes 100.00, whose three places exceed the two allowed.
    roundDigits(d, t.scale);
    if (int(d.whole.size()) > before) return overflow();
    // Without decimals, up to 18 digits are kept as an exact 64-bit integer; a double would lose
    // digits past about the fifteenth. Longer ones go on as doubles.
    if (t.scale == 0 && d.whole.size() <= 18) {
      const qint64 v = d.whole.empty() ? 0 : std::stoll(d.whole);
      return integer(d.negative ? -v : v);
    }
    return real(toDouble(d));
  };
  switch (in.kind) {
  case Input::Int: {
    int digits = 0;
    // Adding 1 before negating lets the lowest integer be turned into its magnitude without
    // overflow. Zero counts no digits, so it fits even decimal(2,2), which has no place before its
    // point.
    for (quint64 u = in.i < 0 ? quint64(-(in.i + 1)) + 1 : quint64(in.i); u; u /= 10) ++digits;
    if (digits > before) return overflow();
    return Result();
  }
  case Input::Real: {
    if (!std::isfinite(in.d)) return overflow();
    // The digits as written keep what the double may already have lost, both for the rounding and
    // for the integer result at scale 0.
    if (in.text) {  // a literal: its digits as written
      Digits d;
      if (readDigits(in.text, in.length, true, false, &d)) return fromDigits(d);
    }
    bool exact = false;
    const double v = roundedTo(in.d, t.scale, &exact);
    if (std::fabs(v) >= std::pow(10.0, before)) return overflow();
    // roundedTo may return a value a hair off a whole number, so it is rounded once more before
    // the cast. The bound stays below 2^63, where the cast would be undefined.
    if (t.scale == 0 && std::fabs(v) < 9.2e18) return integer(qint64(std::nearbyint(v)));
    return exact ? Result() : real(v);
  }
  case Input::Text: {
    Digits d;
    // Neither exponents nor commas are taken, and unlike money or float a blank text is an error
    // here, because it has no digit.
    if (!readDigits(in.text, in.length, false, false, &d))
      return failure(8114, QStringLiteral("Error converting data type %1 to numeric.").arg(textSourceName(in)));
    return fromDigits(d);
  }
  default: return Result();
  }
}

Result toFloat(const SqlType& t, const Input& in) {
  const bool single = t.kind == SqlType::Real;
  // same says that v is the input's own double. A float column can then keep the input untouched;
  // a real column needs v cut to single precision in either case.
  auto keep = [&](double v, bool same) {
    if (!single) return same ? Result() : real(v);
    // Tested before the cast, which is undefined for a number beyond the float range.
    if (std::fabs(v) > double(FLT_MAX))
      return failure(8115, QStringLiteral("Arithmetic overflow error converting expression to data type real."));
    // The column holds the single-precision value widened again, so 0.1 is stored as about
    // 0.100000001490116.
    return real(double(float(v)));
  };
  switch (in.kind) {
  // A float column leaves an integer as it is. A real column may change it: 16777217 becomes
  // 16777216.
  case Input::Int: return single ? keep(double(in.i), false) : Result();
  case Input::Real: return keep(in.d, true);
  case Input::Text: {
    const char* p = in.text;
    qsizetype n = in.length;
    trimBlanks(p, n);
    if (n == 0) return real(0);
    Digits d;
    if (!readDigits(p, n, true, false, &d))
      return failure(8114, QStringLiteral("Error converting data type %1 to %2.").arg(textSourceName(in), t.name()));
    return keep(std::strtod(std::string(p, size_t(n)).c_str(), nullptr), false);
  }
  default: return Result();
  }
}

// A wall-clock value rounded as datetime keeps it: to the 1/300 second (.000, .003, .007).
WallClock datetimeRounded(WallClock w) {
  // The number of 1/300 seconds, rounded, and then turned back into milliseconds. 5 ms gives 2
  // ticks and .007, 4 ms gives 1 tick and .003, and 998 ms gives 299 ticks and .997.
  const int ticks = (w.msec * 3 + 5) / 10;
  if (ticks < 300) {
    w.msec = (ticks * 10 + 1) / 3;
    return w;
  }
  // 999 ms rounds to 300 ticks, a full second. Adding it to the whole date and time carries it
  // into the minute, the day or the year where needed.
  w.msec = 0;
  return wallClockOf(toDateTime(w).addSecs(1));
}

Result toDate(const SqlType& t, const Input& in, DateOrder order, int style) {
  WallClock w;
  const QString name = t.name();
  auto outOfRange = [&] {
    if (in.kind != Input::Text)
      return failure(8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(name));
    return failure(242, QStringLiteral("The conversion of a %1 data type to a %2 data type resulted in an out-of-range value.")
                            .arg(textSourceName(in), name));
  };
  switch (in.kind) {
  case Input::Int:
  case Input::Real: {
    const double days = in.kind == Input::Int ? double(in.i) : in.d;
    // Day numbers count from 1900-01-01: -53690 is 1753-01-01 and 2958464 is the first day of year
    // 10000. The negated form also turns NaN away.
    if (!(days >= -53690.0 && days < 2958464.0)) return outOfRange();
    // The fraction is the time of day, rounded to a millisecond: 1.5 is 1900-01-02 12:00.
    w = wallClockOf(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(std::llround(days * 86400000.0))));
    break;
  }
  case Input::Text: {
    const char* p = in.text;
    qsizetype n = in.length;
    trimBlanks(p, n);
    // A blank text counts as read and leaves w at its initial value. The ISO reader goes first;
    // order and style matter just for texts it does not recognise.
    DateText r = n == 0 ? DateText::Ok : readIsoDateTime(p, n, &w);
    if (r == DateText::NotADate) r = readDateTime(QString::fromUtf8(p, n), style, order, &w);
    if (r == DateText::NotADate) {
      if (t.kind == SqlType::SmallDateTime)
        return failure(295, QStringLiteral("Conversion failed when converting character string to smalldatetime data type."));
      return failure(241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    }
    if (r == DateText::OutOfRange) return outOfRange();
    break;
  }
  default: return Result();
  }
  // A date drops its time and skips the 1753 limit below, which belongs to the two types that have
  // a time.
  if (t.kind == SqlType::Date) {
    w.hour = w.minute = w.second = w.msec = 0;
  } else {
    if (w.year < 1753) return outOfRange();
    // Rounding comes before the upper limits are tested, since it can pass them: 9999-12-31
    // 23:59:59.999 rolls over into year 10000 and is refused.
    w = datetimeRounded(w);
    if (t.kind == SqlType::SmallDateTime) {
      // Seconds are judged after the rounding to 1/300 second, so 12:00:29.999 has become 12:00:30
      // and goes up to 12:01. The range, up to 2079-06-06, is then tested on the rounded minute.
      const bool up = w.second >= 30;
      w.second = w.msec = 0;
      if (up) w = wallClockOf(toDateTime(w).addSecs(60));
      if (w.year < 1900 || w.year > 2079 || (w.year == 2079 && (w.month > 6 || (w.month == 6 && w.day > 6)))) return outOfRange();
    }
    if (w.year > 9999) return outOfRange();
  }
  Result r;
  r.kind = Result::Text;
  r.length = formatDateTime(w, -1, r.text);
  return r;
}

Result convert(const SqlType& t, const Input& in, DateOrder order, int style = 0) {
  // Null is settled here for all types, so the routines below do not deal with it. They return
  // Same for a blob, and a target type without a routine leaves its value alone as well.
  if (in.kind == Input::Null) {
    Result r;
    r.kind = Result::Null;
    return r;
  }
  switch (t.kind) {
  case SqlType::TinyInt: case SqlType::SmallInt: case SqlType::Int: case SqlType::BigInt: return toInteger(t, in);
  case SqlType::Bit: return toBit(in);
  case SqlType::Money: case SqlType::SmallMoney: return toMoney(t, in);
  case SqlType::Decimal: return toDecimal(t, in);
  case SqlType::Float: case SqlType::Real: return toFloat(t, in);
  case SqlType::DateTime: case SqlType::SmallDateTime: case SqlType::Date: return toDate(t, in, order, style);
  default: return Result();
  }
}

// ---- qx_store ------------------------------------------------------------------------------------------------

struct StoreTypes {
  // The first argument of qx_store once parsed, kept by SQLite between rows where it can be.
  SqlType target, source;
};

void fail(sqlite3_context* ctx, long native, const QString& message) {
  // sqlite3_result_error takes a text and no number of its own, so the number goes through
  // functionErrorText together with the message.
  const QByteArray m = functionErrorText(native, message).toUtf8();
  sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

Input inputOf(sqlite3_value* v, const SqlType& source) {
  Input in;
  in.source = source;
  switch (sqlite3_value_type(v)) {
  case SQLITE_INTEGER: in.kind = Input::Int; in.i = sqlite3_value_int64(v); break;
  case SQLITE_FLOAT: in.kind = Input::Real; in.d = sqlite3_value_double(v); break;
  case SQLITE_TEXT:
    in.kind = Input::Text;
    // The text is fetched before its length: sqlite3_value_text may convert to UTF-8, and
    // sqlite3_value_bytes then measures that form.
    in.text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    in.length = sqlite3_value_bytes(v);
    in.date = sqlite3_value_subtype(v) == kDateSubtype;
    break;
  case SQLITE_BLOB: in.kind = Input::Blob; break;
  default: break;
  }
  return in;
}

void result(sqlite3_context* ctx, sqlite3_value* v, const Result& r, bool date) {
  // The error comes first, because a failed Result still has the kind Same and would otherwise
  // pass the bad value through.
  if (r.native) return fail(ctx, r.native, r.message);
  switch (r.kind) {
  case Result::Same: sqlite3_result_value(ctx, v); break;
  case Result::Null: sqlite3_result_null(ctx); break;
  case Result::Int: sqlite3_result_int64(ctx, r.i); break;
  case Result::Real: sqlite3_result_double(ctx, r.d); break;
  // SQLite must make its own copy, since the buffer goes away with the Result.
  case Result::Text: sqlite3_result_text(ctx, r.text, r.length, SQLITE_TRANSIENT); break;
  }
  if (date) sqlite3_result_subtype(ctx, kDateSubtype);
}

DateOrder orderOf(sqlite3_context* ctx) {
  // The user data has to be a FunctionHost or null in any function that gets here; without a host,
  // dates are read day first.
  auto* host = static_cast<FunctionHost*>(sqlite3_user_data(ctx));
  return host ? host->dateOrder() : DateOrder::DMY;
}

StoreTypes parseStoreTypes(const QString& text) {
  const int bar = int(text.indexOf('|'));
  // Without a bar the source stays Unknown, and the conversion then judges the value by its
  // storage kind.
  return StoreTypes{sqlTypeOf(bar < 0 ? QStringView(text) : QStringView(text).left(bar)),
                   bar < 0 ? SqlType() : sqlTypeOf(QStringView(text).mid(bar + 1))};
}

// qx_store('<target>|<source>', value): the value as a column of the target type keeps it.
void fnStore(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Parsing the types for each row would be wasteful, so the parsed pair is attached to the first
  // argument as auxiliary data.
  auto* types = static_cast<StoreTypes*>(sqlite3_get_auxdata(ctx, 0));
  StoreTypes local;
  if (!types) {
    const void* p = sqlite3_value_text16(argv[0]);
    const QString text = p ? QString(static_cast<const QChar*>(p), sqlite3_value_bytes16(argv[0]) / 2) : QString();
    sqlite3_set_auxdata(ctx, 0, new StoreTypes(parseStoreTypes(text)), [](void* s) { delete static_cast<StoreTypes*>(s); });
    // SQLite may drop the data at once and call its deleter, so the new pointer cannot be used
    // directly and is asked for again.
    types = static_cast<StoreTypes*>(sqlite3_get_auxdata(ctx, 0));
    if (!types) types = &(local = parseStoreTypes(text));  // not a constant: read each time
  }
  result(ctx, argv[1], convert(types->target, inputOf(argv[1], types->source), orderOf(ctx)), false);
}

// ---- integer arithmetic ---------------------------------------------------------------------------------------

SqlType::Kind integerKind(const char* name) {
  // Names are matched exactly and in lower case. Anything else is Unknown, which the arithmetic
  // treats as bigint.
  if (std::strcmp(name, "int") == 0) return SqlType::Int;
  if (std::strcmp(name, "bigint") == 0) return SqlType::BigInt;
  if (std::strcmp(name, "smallint") == 0) return SqlType::SmallInt;
  if (std::strcmp(name, "tinyint") == 0) return SqlType::TinyInt;
  return SqlType::Unknown;
}

// One step of SQL Server's integer arithmetic: the result has the step's type and overflows as
// SQL Server's does. False (the error given to `ctx`) when it fails.
bool integerStep(sqlite3_context* ctx, char op, SqlType::Kind kind, qint64 x, qint64 y, qint64* r) {
  SqlType t;
  t.kind = kind == SqlType::Unknown ? SqlType::BigInt : kind;
  bool over = false;
  switch (op) {
  // The sum is made in 64 bits and held against the narrower type afterwards, so the exact result
  // is at hand for the message.
  case '+': over = __builtin_add_overflow(x, y, r); break;
  case '-': over = __builtin_sub_overflow(x, y, r); break;
  case '*': over = __builtin_mul_overflow(x, y, r); break;
  default:
    if (y == 0) {
      fail(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
      return false;
    }
    // The one quotient that does not fit 64 bits; dividing or taking the remainder would trap, so
    // r is left unset.
    over = x == LLONG_MIN && y == -1;
    if (!over) *r = op == '/' ? x / y : x % y;
    break;
  }
  // over is tested first because r holds no usable value then. smallint 30000 + 10000 gives error
  // 220 with the value 40000; int 2147483647 + 1 gives 8115, which quotes no value.
  if (over || *r < lowest(t.kind) || *r > highest(t.kind)) {
    if (!over && (t.kind == SqlType::TinyInt || t.kind == SqlType::SmallInt))
      fail(ctx, 220, QStringLiteral("Arithmetic overflow error for data type %1, value = %2.").arg(t.name()).arg(*r));
    else
      fail(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(t.name()));
    return false;
  }
  return true;
}

// An operand of integer arithmetic: its integer, or null. A value of another kind (left in an
// integer column by a file written before values were checked) is converted to the step's type as
// SQL Server converts a text given to an integer, or fails with its error.
bool integerOperand(sqlite3_context* ctx, sqlite3_value* v, SqlType::Kind kind, bool* null, qint64* out) {
  switch (sqlite3_value_type(v)) {
  // Returns true with the flag set: a null is a valid operand, whereas false means that an error
  // has been reported and the caller must stop.
  case SQLITE_NULL: *null = true; return true;
  case SQLITE_INTEGER: *out = sqlite3_value_int64(v); return true;
  default: break;
  }
  SqlType t;
  t.kind = kind == SqlType::Unknown ? SqlType::BigInt : kind;
  const Result r = convert(t, inputOf(v, SqlType()), orderOf(ctx));
  if (r.native) {
    fail(ctx, r.native, r.message);
    return false;
  }
  // A blob comes back from convert as Same, and SQLite's own reading of it as an integer is used.
  if (r.kind == Result::Null) *null = true;
  else *out = r.kind == Result::Int ? r.i : sqlite3_value_int64(v);
  return true;
}

// qx_ichain(a, '+int', b, '*bigint', c, …): a run of integer arithmetic folded from the left, each
// step's type worked out by the rewrite (the higher of its operands' types). The whole run is one
// flat call: calls nested one per operator overflow SQLite's parser stack after about two dozen
// terms, where the plain operators it replaces never did. A null operand makes the result null.
void fnIntegerChain(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Operands and steps alternate and a run starts and ends with an operand, so the count is odd
  // and at least three.
  if (argc < 3 || argc % 2 == 0) return fail(ctx, 174, QStringLiteral("The integer arithmetic function requires an odd number of arguments."));
  bool null = false;
  qint64 acc = 0;
  // k stands on the step texts. With (7, '+int', 5, '*bigint', 3) acc goes from 7 to 12 and then
  // to 36, the sum checked as int and the product as bigint.
  for (int k = 1; k < argc; k += 2) {
    const char* step = reinterpret_cast<const char*>(sqlite3_value_text(argv[k]));
    if (!step || !*step) return fail(ctx, 174, QStringLiteral("The integer arithmetic function has no operator."));
    const SqlType::Kind kind = integerKind(step + 1);
    // The first operand has no step of its own and is read with the type of the first one.
    if (k == 1 && !integerOperand(ctx, argv[0], kind, &null, &acc)) return;
    qint64 y = 0;
    // Once a null has been met, later operands are neither converted nor calculated, so NULL
    // divided by 0 gives null and no error. The step texts are still checked.
    if (!null && !integerOperand(ctx, argv[k + 1], kind, &null, &y)) return;
    if (!null && !integerStep(ctx, step[0], kind, acc, y, &acc)) return;
  }
  if (null) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, acc);
}

} // namespace

// ---- public ---------------------------------------------------------------------------------------------------

QString SqlType::name() const {
  // The names used in error messages. Char and text types all answer varchar, decimal answers
  // numeric, and kinds without a name give an empty string.
  switch (kind) {
  case TinyInt: return QStringLiteral("tinyint");
  case SmallInt: return QStringLiteral("smallint");
  case Int: return QStringLiteral("int");
  case BigInt: return QStringLiteral("bigint");
  case Bit: return QStringLiteral("bit");
  case Money: return QStringLiteral("money");
  case SmallMoney: return QStringLiteral("smallmoney");
  case Decimal: return QStringLiteral("numeric");
  case Float: return QStringLiteral("float");
  case Real: return QStringLiteral("real");
  case DateTime: return QStringLiteral("datetime");
  case SmallDateTime: return QStringLiteral("smalldatetime");
  case Date: return QStringLiteral("date");
  case Text: return QStringLiteral("varchar");
  case NText: return QStringLiteral("nvarchar");
  default: return {};
  }
}

SqlType sqlTypeOf(QStringView declared) {
  SqlType t;
  qsizetype i = 0;
  while (i < declared.size() && declared[i].isSpace()) ++i;
  const qsizetype start = i;
  while (i < declared.size() && isWordChar(declared[i])) ++i;
  const QStringView word = declared.mid(start, i - start);
  // Compared before the name is put in lower case: INTEGER in capitals returns Unknown, while
  // integer in lower case is an ordinary int further down.
  if (word == QLatin1String("INTEGER")) return t;  // an identity column: its T-SQL type is not kept
  QString name = word.toString().toLower();
  // "(p, s)" or "(n)"
  int args[2] = {-1, -1};
  int count = 0;
  qsizetype j = i;
  while (j < declared.size() && declared[j] == ' ') ++j;
  if (j < declared.size() && declared[j] == '(') {
    ++j;
    // Reads up to two numbers and stops at anything else, so varchar(max) leaves both at -1,
    // meaning not given.
    while (count < 2 && j < declared.size()) {
      while (j < declared.size() && declared[j] == ' ') ++j;
      int v = 0;
      bool any = false;
      while (j < declared.size() && declared[j].isDigit()) v = v * 10 + declared[j++].digitValue(), any = true;
      if (!any) break;
      args[count++] = v;
      while (j < declared.size() && declared[j] == ' ') ++j;
      if (j < declared.size() && declared[j] == ',') ++j;
      else break;
    }
  }
  using K = SqlType::Kind;
  static const QHash<QString, K> kinds = {
      {"bit", K::Bit},          {"tinyint", K::TinyInt},     {"smallint", K::SmallInt},  {"int", K::Int},
      {"integer", K::Int},      {"bigint", K::BigInt},       {"money", K::Money},        {"smallmoney", K::SmallMoney},
      {"decimal", K::Decimal},  {"numeric", K::Decimal},     {"dec", K::Decimal},        {"float", K::Float},
      {"double", K::Float},     {"real", K::Real},           {"datetime", K::DateTime},  {"smalldatetime", K::SmallDateTime},
      {"date", K::Date},        {"char", K::Text},           {"varchar", K::Text},       {"text", K::Text},
      {"character", K::Text},   {"nchar", K::NText},         {"nvarchar", K::NText},     {"ntext", K::NText},
      {"sysname", K::NText},    {"national", K::NText}};
  t.kind = kinds.value(name, K::Other);
  if (t.kind == K::Decimal) {
    // A bare decimal is (18, 0). Precision is capped at 38 and scale at the precision, so the
    // places before the point, their difference, cannot be negative.
    t.precision = args[0] > 0 ? std::min(args[0], 38) : 18;
    t.scale = args[1] >= 0 ? std::min(args[1], t.precision) : 0;
  }
  if (t.kind == K::Float && args[0] > 0 && args[0] <= 24) t.kind = K::Real;  // float(1) … float(24) is real
  return t;
}

QString tsqlTypeName(const QString& declared) {
  // Unknown is what sqlTypeOf returns for an identity column, whose declaration does not tell the
  // T-SQL type; the empty string passes that on.
  if (sqlTypeOf(declared).kind == SqlType::Unknown) return {};
  QString t = declared.trimmed();
  // the date types' declarations carry a text word that keeps SQLite from reading their values as numbers
  if (t.endsWith(QLatin1String(" text"), Qt::CaseInsensitive) && !t.startsWith(QLatin1String("text"), Qt::CaseInsensitive))
    t.chop(5);
  // What follows the type is cut off as well: varchar(20) COLLATE NOCASE gives varchar(20).
  const int collate = int(t.indexOf(QLatin1String(" COLLATE"), 0, Qt::CaseInsensitive));
  if (collate > 0) t.truncate(collate);
  return t.toLower();
}

bool holdsAsIs(const SqlType& target, const SqlType& source) {
  using K = SqlType::Kind;
  // True promises that no value of the source type would be changed or refused by the target's
  // conversion. When a conversion's rules change, these cases have to change with them.
  if (!target.converts()) return true;
  if (source.kind == K::Unknown) return false;
  const bool integral = source.isInteger() || source.kind == K::Bit;
  switch (target.kind) {
  case K::TinyInt: case K::SmallInt: case K::Int: case K::BigInt:
    // Relies on the enum listing the integer types from the smallest to the largest, as
    // integerResult does too.
    return (source.isInteger() && source.kind <= target.kind) || source.kind == K::Bit;
  case K::Bit: return source.kind == K::Bit;
  // A bigint can exceed the largest money amount. A decimal is left out as well, since it may have
  // more than four decimals.
  case K::Money: return source.kind == K::Money || source.kind == K::SmallMoney || (integral && source.kind != K::BigInt);
  // An int can go past 214748, so smallint is the widest integer taken here.
  case K::SmallMoney: return source.kind == K::SmallMoney || source.kind == K::TinyInt || source.kind == K::SmallInt || source.kind == K::Bit;
  case K::Decimal:
    // Both sides of the point have to fit: decimal(10,2) goes into decimal(12,2), but not into
    // decimal(10,4), which has 6 places before its point instead of 8.
    if (source.kind == K::Decimal) return source.scale <= target.scale && source.precision - source.scale <= target.precision - target.scale;
    return integral && integerDigits(source) <= target.precision - target.scale;
  case K::Float: return integral || source.kind == K::Float || source.kind == K::Real || source.kind == K::Money ||
                        source.kind == K::SmallMoney || source.kind == K::Decimal;
  // A float and an int can hold more digits than single precision keeps, so both need the
  // conversion.
  case K::Real: return source.kind == K::Real || source.kind == K::TinyInt || source.kind == K::SmallInt || source.kind == K::Bit;
  case K::DateTime: return source.kind == K::DateTime || source.kind == K::SmallDateTime || source.kind == K::Date;
  case K::SmallDateTime: return source.kind == K::SmallDateTime;
  case K::Date: return source.kind == K::Date;
  default: return false;
  }
}

SqlType::Kind integerResult(SqlType::Kind a, SqlType::Kind b) {
  SqlType ta, tb;
  ta.kind = a;
  tb.kind = b;
  // Unknown when either side is not an integer type; otherwise the larger enum value is the wider
  // type.
  if (!ta.isInteger() || !tb.isInteger()) return SqlType::Unknown;
  return std::max(a, b);
}

Literal::Kind numberKind(const QString& text) {
  bool point = false;
  for (const QChar c : text) {
    // An exponent settles it even after a point: 1.5e3 is a Float, 1.5 a Numeric and 15 an
    // Integer.
    if (c == QLatin1Char('e') || c == QLatin1Char('E')) return Literal::Float;
    point = point || c == QLatin1Char('.');
  }
  return point ? Literal::Numeric : Literal::Integer;
}

double literalDouble(const QByteArray& text) { return literalDouble(text.constData(), text.size()); }

double literalDouble(const char* text, qsizetype size) {
  const char* from = text;
  const char* end = from + size;
  // from_chars does not accept a leading plus.
  if (from != end && *from == '+') ++from;
  double d = 0;
  const auto r = std::from_chars(from, end, d);
  // The quick result counts just when the whole text was used and the number is a normal double;
  // the rest goes to Qt.
  if (r.ec == std::errc() && r.ptr == end && std::isnormal(d)) return d;
  return QString::fromUtf8(text, size).toDouble();  // zero, beyond the normal doubles, or no plain number
}

qlonglong literalInteger(const QString& text, bool* ok) {
  // a sign and up to 18 digits: no whole number of them is beyond the integers
  QStringView t(text);
  const bool negative = t.startsWith(QLatin1Char('-'));
  if (negative || t.startsWith(QLatin1Char('+'))) t = t.mid(1);
  if (!t.isEmpty() && t.size() <= 18) {
    qlonglong n = 0;
    bool digits = true;
    for (const QChar c : t) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
        digits = false;
        break;
      }
      n = n * 10 + (c.unicode() - '0');
    }
    if (digits) {
      *ok = true;
      return negative ? -n : n;
    }
  }
  // Longer texts and those with other characters land here, and ok tells the caller whether they
  // are a 64-bit integer.
  return text.toLongLong(ok);
}

namespace {

// A literal's text in UTF-8: a short text of ASCII (a number, most values) without a copy on the heap.
class Utf8Text {
public:
  explicit Utf8Text(const QString& s) {
    // A negative count means that the text could not be copied into the buffer, and the UTF-8 form
    // is then made on the heap.
    if (const qsizetype n = asciiCopy(s, m_buffer, sizeof m_buffer); n >= 0) {
      m_data = m_buffer;
      m_size = n;
      return;
    }
    m_heap = s.toUtf8();
    m_data = m_heap.constData();
    m_size = m_heap.size();
  }
  const char* constData() const { return m_data; }
  qsizetype size() const { return m_size; }

private:
  char m_buffer[64];
  QByteArray m_heap;
  // Points into this object's own buffer or heap text, so a copy of the object would still point
  // at the first one.
  const char* m_data = nullptr;
  qsizetype m_size = 0;
};

} // namespace

StoredValue storedValue(const SqlType& target, const Literal& value, DateOrder order) {
  Input in;
  // Declared outside the switch because in.text borrows from it until convert has finished.
  const Utf8Text text(value.text);
  switch (value.kind) {
  case Literal::Null: {
    StoredValue v;
    v.kind = StoredValue::Null;
    return v;
  }
  case Literal::Integer: {
    bool ok = false;
    in.i = literalInteger(value.text, &ok);
    if (ok) {
      in.kind = Input::Int;
      // a literal beyond int is a numeric
      in.source.kind = in.i >= INT_MIN && in.i <= INT_MAX ? SqlType::Int : SqlType::Decimal;
      break;
    }
    // An integer too large for 64 bits goes on as a numeric, with its digits kept.
    [[fallthrough]];
  }
  case Literal::Numeric:
  case Literal::Float:
    in.kind = Input::Real;
    in.d = literalDouble(text.constData(), text.size());
    in.source.kind = value.kind == Literal::Float ? SqlType::Float : SqlType::Decimal;
    // The written digits let toMoney and toDecimal round exactly. A literal with an exponent is a
    // float and is rounded from its double instead.
    if (value.kind != Literal::Float) {
      in.text = text.constData();
      in.length = text.size();
    }
    break;
  case Literal::Text:
    in.kind = Input::Text;
    in.text = text.constData();
    in.length = text.size();
    in.national = value.national;
    break;
  }
  const Result r = convert(target, in, order);
  if (r.native) throw serverError(r.native, r.message);
  StoredValue v;
  switch (r.kind) {
  case Result::Same: break;
  case Result::Null: v.kind = StoredValue::Null; break;
  case Result::Int: v.kind = StoredValue::Integer; v.i = r.i; break;
  case Result::Real: v.kind = StoredValue::Real; v.d = r.d; break;
  case Result::Text: v.kind = StoredValue::Text; v.text = QString::fromUtf8(r.text, r.length); break;
  }
  return v;
}

QString storedLiteral(const SqlType& target, const Literal& value, DateOrder order) {
  const StoredValue v = storedValue(target, value, order);
  switch (v.kind) {
  // The literal's text has lost its quotes, so a string gets them back; numbers are repeated as
  // they were written.
  case StoredValue::AsWritten: return value.kind == Literal::Text ? quoteString(value.text) : value.text;
  case StoredValue::Null: return QStringLiteral("NULL");
  case StoredValue::Integer: return QString::number(v.i);
  // The shortest digits that read back as the same double, so passing through SQL text does not
  // change the value.
  case StoredValue::Real: return QString::number(v.d, 'g', QLocale::FloatingPointShortest);
  case StoredValue::Text: return quoteString(v.text);
  }
  return value.text;
}

QString storeTypes(const QString& targetType, const QString& sourceType) {
  // Builds the first argument that parseStoreTypes takes apart: 'int|varchar(10)', or 'int' alone
  // when the source is not known.
  return quoteString(sourceType.isEmpty() ? targetType : targetType + '|' + sourceType);
}

bool convertValue(sqlite3_context* ctx, sqlite3_value* v, const SqlType& t, const SqlType& source, int style) {
  // False means that nothing was set on ctx and the caller has to give the result; true means that
  // a value or an error has been given.
  if (!t.converts()) return false;
  const bool date = t.kind == SqlType::DateTime || t.kind == SqlType::SmallDateTime || t.kind == SqlType::Date;
  // ctx must belong to a function registered with a FunctionHost as its user data, or with none,
  // because orderOf casts that pointer.
  result(ctx, v, convert(t, inputOf(v, source), orderOf(ctx), style), date);
  return true;
}

void registerValueFunctions(sqlite3* db, FunctionHost* host) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // No destructor is given for host, so it has to live as long as these functions can be called on
  // the connection.
  sqlite3_create_function_v2(db, "qx_store", 2, flags, host, fnStore, nullptr, nullptr, nullptr);
  // -1 lets SQLite accept any number of arguments; fnIntegerChain checks the count itself.
  sqlite3_create_function_v2(db, "qx_ichain", -1, flags, host, fnIntegerChain, nullptr, nullptr, nullptr);
}

} // namespace qx::db::embedded
