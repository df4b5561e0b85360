#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/DecimalText.h"
#include "platform/vb/RuntimeError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace qx::vb {

namespace {

bool isValBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

// nearbyint follows the thread's rounding mode, so the mode is set for this one call and then put
// back for the caller.
double roundHalfEven(double v) {
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);
  std::fesetround(old);
  return r;
}

// "&H..." / "&O..." at position i (after the '&'); digits read up to the first other character,
// skipping blanks when `skipBlanks`. Returns false when there is no such prefix.
bool readRadix(const QString& s, int i, bool skipBlanks, double& out, int& end) {
  // A lone "&" is no prefix. On false, `out` and `end` stay as they were.
  if (i + 1 >= s.size() || s[i] != QLatin1Char('&')) return false;
  const QChar kind = s[i + 1].toUpper();
  int base = 0;
  if (kind == QLatin1Char('H')) base = 16;
  else if (kind == QLatin1Char('O')) base = 8;
  else return false;
  unsigned long long v = 0;
  int digits = 0;
  int j = i + 2;
  for (; j < s.size(); ++j) {
    const QChar c = s[j];
    // Val passes true here, so "&H F F" reads as 255; parseLocaleNumber passes false, and a blank
    // inside ends the digits.
    if (skipBlanks && isValBlank(c)) continue;
    const int d = c.isDigit() ? c.digitValue() : (base == 16 && c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F') ? c.toUpper().unicode() - 'A' + 10 : -1);
    if (d < 0 || d >= base) break;
    v = v * base + d;
    ++digits;
    // Checked after each digit, so v is below 2^32 before the next multiplication and cannot wrap
    // its 64 bits.
    if (v > 0xFFFFFFFFULL) Raise(ErrOverflow);
  }
  // The index of the first character not taken; parseLocaleNumber uses it to reject trailing text,
  // Val ignores it.
  end = j;
  // Up to 16 bits the value is an Integer, up to 32 bits a Long: both signed.
  if (v <= 0xFFFF) out = double(qint16(quint16(v)));
  else out = double(qint32(quint32(v)));
  (void)digits;
  // A bare "&H" also counts as found, with value 0 and `end` 2.
  return true;
}

} // namespace

double Val(const QString& text) {
  int i = 0;
  while (i < text.size() && isValBlank(text[i])) ++i;
  double radix = 0;
  int end = 0;
  // Tried before any sign is read, so "-&H10" is no hexadecimal number: the scan below takes "-",
  // stops at "&" and gives 0.
  if (readRadix(text, i, true, radix, end)) return radix;

  std::string num;
  bool haveSign = false, haveDigits = false, havePoint = false, haveExp = false, haveExpSign = false, haveExpDigits = false;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (isValBlank(c)) continue;
    if (!haveExp) {
      // A sign counts only before everything else: "1-2" stops at the "-" and gives 1.
      if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !haveSign && !haveDigits && !havePoint) {
        haveSign = true; num += char(c.unicode()); continue;
      }
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) { haveDigits = true; num += char(c.unicode()); continue; }
      if (c == QLatin1Char('.') && !havePoint) { havePoint = true; num += '.'; continue; }
      const QChar u = c.toUpper();
      // strtod does not know "D" as an exponent letter, so both letters are stored as "e". Without
      // a digit before it the letter ends the scan, and "E5" gives 0.
      if ((u == QLatin1Char('E') || u == QLatin1Char('D')) && haveDigits) { haveExp = true; num += 'e'; continue; }
      break;
    } else {
      if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !haveExpSign && !haveExpDigits) {
        haveExpSign = true; num += char(c.unicode()); continue;
      }
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) { haveExpDigits = true; num += char(c.unicode()); continue; }
      break;
    }
  }
  // Covers an empty text as well as a sign or a point alone.
  if (!haveDigits) return 0.0;
  if (haveExp && !haveExpDigits) {
    // "1E" or "1E+": the exponent is not there, the mantissa stands.
    num.erase(num.find('e'));
  }
  const double v = std::strtod(num.c_str(), nullptr);
  // strtod returns infinity for something like "1E400".
  if (!std::isfinite(v)) Raise(ErrOverflow);
  return v;
}

qint16 CInt(double value) {
  // Comparisons with NaN are false, so it would slip through the range test below and reach the
  // cast.
  if (std::isnan(value)) Raise(ErrOverflow);
  const double r = roundHalfEven(value);
  // The range is tested after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and
  // raises.
  if (r < -32768.0 || r > 32767.0) Raise(ErrOverflow);
  return qint16(r);
}
qint16 CInt(const QString& text) { return CInt(CDbl(text)); }

qint32 CLng(double value) {
  if (std::isnan(value)) Raise(ErrOverflow);
  const double r = roundHalfEven(value);
  if (r < -2147483648.0 || r > 2147483647.0) Raise(ErrOverflow);
  return qint32(r);
}
qint32 CLng(const QString& text) { return CLng(CDbl(text)); }

Currency CCur(double value) { return Currency::FromDouble(value); }

Currency CCur(const QString& text) { return Currency::FromDouble(CDbl(text)); }

QChar DecimalSeparator() {
  const QString dp = QLocale().decimalPoint();
  return dp.isEmpty() ? QLatin1Char('.') : dp[0];
}

QChar GroupSeparator() {
  // The two separators never coincide, so parseLocaleNumber can tell them apart. The locale's own
  // group separator is not consulted.
  return DecimalSeparator() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

namespace {
// Returns false for a text that is no number and raises only for overflow; `out` is written only
// on success. With "," as decimal separator, "1.234,5" is collected as "1234.5".
bool parseLocaleNumber(const QString& text, double& out) {
  QString s = text;
  // Blanks (and tabs) around the number do not count.
  int b = 0, e = s.size();
  while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t'))) ++b;
  while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t'))) --e;
  s = s.mid(b, e - b);
  // A blank text is no number here, whereas Val gives 0 for it.
  if (s.isEmpty()) return false;
  int end = 0;
  double radix = 0;
  if (readRadix(s, 0, false, radix, end)) {
    // The digits must reach the end of the text, and `end` 2 means that none followed the prefix.
    if (end != s.size() || end == 2) return false;
    out = radix;
    return true;
  }
  const QChar dec = DecimalSeparator(), grp = GroupSeparator();
  std::string num;
  int i = 0;
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) num += char(s[i++].unicode());
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) { digits = true; num += char(c.unicode()); continue; }
    if (c == dec && !point) { point = true; num += '.'; continue; }
    // Group separators are dropped wherever they stand before the decimal separator, without a
    // check of group length. After it, one ends the loop and the text is rejected below.
    if (c == grp && !point) continue;
    break;
  }
  if (!digits) return false;
  if (i < s.size()) {
    const QChar u = s[i].toUpper();
    // Only an exponent letter may follow the mantissa.
    if (u != QLatin1Char('E') && u != QLatin1Char('D')) return false;
    num += 'e';
    ++i;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) num += char(s[i++].unicode());
    bool expDigits = false;
    for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i) { expDigits = true; num += char(s[i].unicode()); }
    // An exponent without digits fails the whole text; Val would keep the mantissa.
    if (!expDigits || i < s.size()) return false;
  }
  const double v = std::strtod(num.c_str(), nullptr);
  if (!std::isfinite(v)) Raise(ErrOverflow);
  out = v;
  return true;
}
} // namespace

double CDbl(const QString& text) {
  double v = 0;
  if (!parseLocaleNumber(text, v)) Raise(ErrTypeMismatch);
  return v;
}

bool IsNumeric(const QString& text) {
  double v = 0;
  // A number too large for a double counts as not numeric.
  try { return parseLocaleNumber(text, v); } catch (const RuntimeError&) { return false; }
}

bool TryCDbl(const QString& text, double& value) {
  double v = 0;
  try {
    if (!parseLocaleNumber(text, v)) return false;
  } catch (const RuntimeError&) {
    return false;
  }
  // Assigned only here, so the caller's variable keeps its old value on failure.
  value = v;
  return true;
}

double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

double Round(double value, int decimals) {
  if (decimals < 0 || decimals > 22) Raise(ErrInvalidCall);
  if (decimals == 0) return roundHalfEven(value);
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  // If scaling overflows, the value is far too large to have decimals and is returned as it is.
  if (!std::isfinite(scaled)) return value;
  // Round(0.125, 2) scales to 12.5, rounds to the even 12 and gives 0.12.
  return roundHalfEven(scaled) / scale;
}

QString CStr(double value) {
  detail::DecimalText d = detail::fromDouble(value);
  // Zero has no significant digits, and returning here also keeps a sign away from it.
  if (d.digits.isEmpty()) return QStringLiteral("0");
  const QChar dec = DecimalSeparator();
  const int exp = d.pointPos - 1;  // exponent of the first significant digit
  QString body;
  // 123456789012345 has exponent 14 and stays plain; 0.0001 has -4 and stays plain too, while
  // 0.00001 becomes "1E-05".
  if (exp >= 15 || exp < -4) {
    body = d.digits.left(1);
    if (d.digits.size() > 1) body += dec + d.digits.mid(1);
    body += QStringLiteral("E") + (exp < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
            QString::number(std::abs(exp)).rightJustified(2, QLatin1Char('0'));
  } else {
    const QString whole = detail::integerDigits(d);
    // For 1234.5 there are five digits with the point after the fourth, so one decimal; for 0.05
    // it is 1 - (-1) = 2, counting the zero after the point.
    const int fracLen = std::max(0, int(d.digits.size()) - d.pointPos);
    body = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (fracLen > 0) body += dec + detail::fractionDigits(d, fracLen);
  }
  return d.negative ? QLatin1Char('-') + body : body;
}

QString CStr(Currency value) { return value.ToString(); }

double ToDouble(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return 0.0;
  // Currency's type id is assigned at run time, so it cannot be a case label and is tested before
  // the switch.
  if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().ToDouble();
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: return CDbl(value.toString());
    case QMetaType::QDate: return DateToSerial(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: return DateToSerial(value.toDateTime());
    // On the zero date only the fraction of the serial is left: noon gives 0.5.
    case QMetaType::QTime: return DateToSerial(QDateTime(ZeroDate(), value.toTime()));
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    default: break;
  }
  Raise(ErrTypeMismatch);
}

QString ToText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().ToString();
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QString: return value.toString();
    case QMetaType::QDate: return GeneralDate(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: return GeneralDate(value.toDateTime());
    case QMetaType::QTime: return GeneralDate(QDateTime(ZeroDate(), value.toTime()));
    case QMetaType::Double: case QMetaType::Float: return CStr(value.toDouble());
    default: break;
  }
  // Integer types arrive here. A byte array could be converted to a number too, so it is kept out
  // and shown as text.
  if (value.canConvert<qlonglong>() && value.typeId() != QMetaType::QByteArray) return QString::number(value.toLongLong());
  return value.toString();
}

} // namespace qx::vb
